# Set-up shared by the fuzz scripts; each sets `name` and sources this file:
#   name=<target>; . "$(dirname "$0")/../gemeinsam.sh"
# here: the script's folder, root: the repository, secs: run time from the
# first argument (default 300), out: scratch folder, common: compiler flags,
# plat: the platform sources.
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
secs=${1:-300}
out=${FUZZ_OUT:-/tmp/orvo-fuzz-$name}
common="-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$root/src"
plat="$root/src/platform"
