// The languages the window speaks.
#pragma once

namespace vellicor {

enum class Language { Chinese, English };

}  // namespace vellicor
