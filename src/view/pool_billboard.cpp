// The state half of the billboard is plain data; its drawing half joins here.
#include "view/pool_billboard.h"
