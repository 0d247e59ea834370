#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a folder above its own.
# The build already refuses such an include; this check says which rule it
# breaks, so the fix is clear before reading compiler output.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

# What each folder may include besides itself (keep in step with the
# libraries in CMakeLists.txt).
declare -A allowed=(
  [core]=""
  [platform]="core"
  [table]="platform core"
  [view]="platform core"
  [physics]="table core"
  [rules]="physics table core"
  [ai]="rules physics table core"
  [record]="rules physics table core"
  [net]="record rules physics table core"
  [game]="ai record rules physics table view platform core"
  [window]="game net platform core"
)

status=0
while IFS= read -r -d '' file; do
  folder=${file#src/}
  folder=${folder%%/*}
  [[ -v allowed[$folder] ]] || continue
  rule=${allowed[$folder]}
  # The entry point wires every layer together; it alone sees them all.
  [[ "$file" == src/window/main.cpp ]] && rule="game ai record rules physics table view platform core"
  # Only the drawn table draws: the table's geometry and its meshes as plain
  # arrays, which the physics and everything above it see, need core alone.
  [[ "$folder" == table && "$file" != src/table/pool_table.h && "$file" != src/table/pool_table_drawing.cpp ]] && rule="core"
  while IFS= read -r line; do
    number=${line%%:*}
    target=$(sed -E 's/^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$line")
    case "$target" in
      */*) ;;
      *) continue ;;  # a header of the same folder
    esac
    layer=${target%%/*}
    [[ "$layer" == "$folder" ]] && continue
    if [[ " $rule " != *" $layer "* ]]; then
      echo "$file:$number: includes \"$target\", but $folder/ may include only:" \
           "${rule:-nothing outside itself} (dependencies point down: core <- table <- physics <- rules <- ai, record; core <- platform <- view; the drawn table (table/pool_table.h) <- platform; ai, record, view <- game <- window; record <- net <- window)"
      status=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find src -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
if (( status == 0 )); then echo "layers: every include points down"; fi
exit $status
