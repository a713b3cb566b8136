#!/usr/bin/env bash
# Runs the benchmarks that docs/performance.md quotes and writes what they gave into it:
# each section of the notes gets the command that ran, the date, the commit and the
# processor it ran on, and the tables (or the lines) that the command printed. Refreshing
# every figure is this one command; the prose around the sections holds no figure.
#
#   scripts/performance_notes.sh [--short] [--no-build] [--output FILE] [SECTION...]
#
# SECTION: one or more of the sections below (default: all), each written between the
# lines <!-- performance_notes.sh SECTION: begin --> and <!-- ... SECTION: end --> of the
# notes; the rest of the file is left as it is.
#   --short      one quick run of each, for the tests: the shape of the notes, not figures
#                worth keeping
#   --no-build   run the programs of the build trees as they are, without building them
#   --output     the notes to write (default: docs/performance.md)
# ZENTAVO_RELEASE_TREE and ZENTAVO_WINDOWS_TREE name the build trees whose programs run
# (default: build/release and build/windows, the presets' trees, configured if missing);
# ZENTAVO_BUILD_DIR the folder of the raw outputs, the wine prefixes and the trees that
# compare_compilers.sh and wine_timing.sh build (default: build/performance);
# ZENTAVO_JOBS the parallel build jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD
source scripts/packages.sh

# A section is a function section_NAME that runs its command and prints its markdown, and
# a name in this list, in the order of the notes.
all_sections=(engine instructions mca compilers wine convert paste paste_answer win32_convert win32_line_paste startup)

usage() {
    sed -n 's/^#   scripts\/performance_notes.sh /usage: scripts\/performance_notes.sh /p' "$0" >&2
    echo "sections: ${all_sections[*]}" >&2
    exit 2
}

short=false
build=true
output=docs/performance.md
sections=()
while [ $# -gt 0 ]; do
    case $1 in
        --short) short=true ;;
        --no-build) build=false ;;
        --output)
            [ $# -ge 2 ] || usage
            output=$2
            shift
            ;;
        -*) usage ;;
        *)
            [[ " ${all_sections[*]} " == *" $1 "* ]] || usage
            sections+=("$1")
            ;;
    esac
    shift
done
[ ${#sections[@]} -gt 0 ] || sections=("${all_sections[@]}")
[ -f "$output" ] || { echo "performance_notes.sh: $output does not exist" >&2; exit 2; }

release=$(realpath -m "${ZENTAVO_RELEASE_TREE:-build/release}")
windows=$(realpath -m "${ZENTAVO_WINDOWS_TREE:-build/windows}")
work=$(realpath -m "${ZENTAVO_BUILD_DIR:-build/performance}")
jobs=${ZENTAVO_JOBS:-$(nproc)}
mkdir -p "$work"

# The notes' own helpers: the markers, a benchmark's JSON as a table, and the splice.
notes_py() {
    python3 - "$@" <<'PY'
import json, re, sys

def markers(section):
    return ("<!-- performance_notes.sh %s: begin -->" % section, "<!-- performance_notes.sh %s: end -->" % section)

def check_markers(doc, sections):
    text = open(doc, encoding="utf-8").read()
    missing = [s for s in sections if any(text.count(m) != 1 for m in markers(s))]
    if missing:
        sys.exit("performance_notes.sh: %s lacks one begin and one end line for %s" % (doc, ", ".join(missing)))

def splice(doc, section, body_file):
    text = open(doc, encoding="utf-8").read()
    begin, end = markers(section)
    head, rest = text.split(begin)
    _, tail = rest.split(end)
    body = open(body_file, encoding="utf-8").read().strip("\n")
    with open(doc, "w", encoding="utf-8") as f:
        f.write(head + begin + "\n" + body + "\n" + end + tail)

def number(value):
    """A value with three or four significant digits and no exponent."""
    for limit, digits in ((100, 0), (10, 1), (1, 2)):
        if abs(value) >= limit:
            return "%.*f" % (digits, value)
    return "%.3g" % value

NANOSECONDS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}

def duration(value, unit):
    """A time in the unit that gives it one to three digits before the point."""
    ns = value * NANOSECONDS[unit]
    for name, factor in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if ns >= factor:
            return "%s %s" % (number(ns / factor), name)
    return "%s ns" % number(ns)

def si(value):
    for factor, prefix in ((1e9, "G"), (1e6, "M"), (1e3, "k")):
        if abs(value) >= factor:
            return number(value / factor) + prefix
    return number(value)

STANDARD = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
            "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "aggregate_name",
            "aggregate_unit", "label", "bytes_per_second", "items_per_second", "error_occurred", "error_message"}

def benchmark_table(json_file, console_file):
    """A row a benchmark (its median where there were repetitions), then what the program
    printed of its own after the benchmark library's table."""
    benchmarks = json.load(open(json_file))["benchmarks"]
    rows, order = {}, []
    for b in benchmarks:
        name = b["run_name"]
        if name not in order:
            order.append(name)
        if b.get("aggregate_name") == "median" or (name not in rows and b["run_type"] == "iteration"):
            rows[name] = b
    repetitions = max(b.get("repetitions", 1) for b in benchmarks)
    what = "median of %d" % repetitions if repetitions > 1 else "one run"
    table = []
    for name in order:
        b = rows[name]
        if b.get("error_occurred"):
            sys.exit("performance_notes.sh: %s failed: %s" % (name, b.get("error_message")))
        table.append([name, duration(b["real_time"], b["time_unit"]),
                      "%s MB/s" % number(b["bytes_per_second"] / 1e6) if "bytes_per_second" in b else "",
                      " ".join("%s=%s" % (k, si(v)) for k, v in b.items()
                               if k not in STANDARD and isinstance(v, (int, float))),
                      b.get("label", "")])
    # Only the columns some benchmark fills.
    header = ["benchmark (%s)" % what, "time", "rate (MB = 10^6 bytes)", "counters", "label"]
    kept = [i for i in range(len(header)) if i < 2 or any(row[i] for row in table)]
    print("| %s |" % " | ".join(header[i] for i in kept))
    print("|%s" % ("---|" * len(kept)))
    for row in table:
        print("| %s |" % " | ".join(row[i] for i in kept))
    names = {b["name"] for b in benchmarks}
    # Colours off: a program with a reporter of its own may colour its table all the same.
    console = re.sub(r"\x1b\[[0-9;]*m", "", open(console_file, encoding="utf-8", errors="replace").read())
    lines = console.splitlines()
    last = max((i for i, line in enumerate(lines) if line.split()[:1] and line.split()[0] in names), default=None)
    if last is None:
        sys.exit("performance_notes.sh: %s shows none of the benchmarks its JSON holds" % console_file)
    own = "\n".join(lines[last + 1:]).strip("\n")
    if own:
        print("\n```text\n%s\n```" % own)

command, *arguments = sys.argv[1:]
{"check_markers": lambda doc, *s: check_markers(doc, s), "splice": splice,
 "benchmark_table": benchmark_table}[command](*arguments)
PY
}

notes_py check_markers "$output" "${sections[@]}"

needs() { [[ " ${sections[*]} " == *" $1 "* ]]; }
needs_release=false
for section in engine instructions convert paste; do needs "$section" && needs_release=true; done
needs_windows=false
for section in win32_convert startup; do needs "$section" && needs_windows=true; done

install_missing "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

# Builds the given targets in a tree, configuring it with its preset first where it is the
# preset's tree and not configured yet (or, for Windows, configured without the benchmarks).
build_tree() {
    local tree=$1 preset=$2
    shift 2
    if ! $build; then
        return 0
    fi
    if [ ! -f "$tree/CMakeCache.txt" ] || ! grep -qx 'ZENTAVO_BUILD_BENCH:BOOL=ON' "$tree/CMakeCache.txt"; then
        if [ "$tree" != "$checkout/build/$preset" ]; then
            echo "performance_notes.sh: $tree is not configured with ZENTAVO_BUILD_BENCH=ON" >&2
            exit 1
        fi
        cmake --preset "$preset" >/dev/null
    fi
    cmake --build "$tree" -j "$jobs" --target "$@" >/dev/null
}
if $needs_release; then
    build_tree "$release" release digest_bench digest_timing convert_bench paste_bench
fi
if $needs_windows; then
    build_tree "$windows" windows zentavo_win32 win32_convert_bench
fi

# Where a run happened: the same for every section of this run, told in each.
commit="not a git checkout"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    commit="commit \`$(git rev-parse --short=10 HEAD)\`"
    # The notes themselves, as this script rewrites them, do not count.
    notes=()
    case $(realpath -m "$output") in
        "$checkout"/*) notes=(":(exclude)$(realpath -m --relative-to="$checkout" "$output")") ;;
    esac
    if [ -n "$(git status --porcelain --untracked-files=no -- . "${notes[@]}")" ]; then
        commit+=" with changes not committed"
    fi
fi
processor=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
cores=$(nproc)

# A path as the notes show it, alone or after NAME= or --option=: from the top of the
# checkout where it lies inside it.
shown_path() {
    local before="" path=$1
    if [[ $1 =~ ^([A-Za-z_-][A-Za-z0-9_-]*=)(/.*)$ ]]; then
        before=${BASH_REMATCH[1]} path=${BASH_REMATCH[2]}
    fi
    case $path in
        "$checkout"/*) echo "$before${path#"$checkout"/}" ;;
        *) echo "$before$path" ;;
    esac
}

# An argument as a shell reads it back: quoted where it holds anything but plain characters.
shown_argument() {
    if [[ $1 =~ ^[A-Za-z0-9_./=:,+@%-]+$ ]]; then
        printf '%s' "$1"
    else
        printf "'%s'" "${1//\'/\'\\\'\'}"
    fi
}

# Runs `command` (an array, with the variables `environment` in front), its output into
# $work/SECTION.out and .err, and prints the command as the notes show it and the stamp.
run_command() {
    local section=$1 shown="" argument
    for argument in "${environment[@]}" "${command[@]}"; do
        shown+="${shown:+ }$(shown_argument "$(shown_path "$argument")")"
    done
    printf '```sh\n%s\n```\n\n' "$shown"
    printf 'Run on %s at %s, on %s (%s cores, load average %s as it started):\n\n' \
        "$(date -u '+%Y-%m-%d at %H:%M UTC')" "$commit" "$processor" "$cores" "$(cut -d' ' -f1 /proc/loadavg)"
    if ! env "${environment[@]}" "${command[@]}" >"$work/$section.out" 2>"$work/$section.err"; then
        echo "performance_notes.sh: the $section section's command failed: $shown" >&2
        tail -n 40 "$work/$section.err" >&2
        exit 1
    fi
}

# What a command printed, as it printed it, in a text block.
verbatim() {
    printf '```text\n'
    tr -d '\r' <"$1"
    printf '```\n'
}

# A Google Benchmark program's section: PROGRAM with the options of a short run or of a full
# one, its figures read back from the JSON file it writes them into.
run_benchmark() {
    local section=$1 program=$2 options
    if $short; then
        read -r -a options <<<"$3"
    else
        read -r -a options <<<"$4"
    fi
    command=("$program" "${options[@]}" "--benchmark_out=$work/$section.json" --benchmark_out_format=json
        --benchmark_color=false)
    run_command "$section"
    notes_py benchmark_table "$work/$section.json" "$work/$section.out"
}

# A section of one of our scripts, which builds its trees in a folder of its own under $work:
# SCRIPT with the arguments of a short run or of a full one, its output as it printed it.
run_script() {
    local section=$1 script=$2 folder=$3 arguments
    if $short; then
        read -r -a arguments <<<"$4"
    else
        read -r -a arguments <<<"$5"
    fi
    environment=("ZENTAVO_BUILD_DIR=$work/$folder" "ZENTAVO_JOBS=$jobs")
    command=("$script" "${arguments[@]}")
    run_command "$section"
    verbatim "$work/$section.out"
}

section_engine() {
    environment=()
    run_benchmark engine "$release/bench/digest_bench" "--benchmark_repetitions=1 --benchmark_min_time=0.01" \
        "--benchmark_repetitions=5 --benchmark_report_aggregates_only=true"
}

section_instructions() {
    local mebibytes=4
    $short && mebibytes=1
    environment=()
    command=(valgrind --tool=callgrind --callgrind-out-file=/dev/null '--toggle-collect=zentavo::DigestText*'
        "$release/bench/digest_timing" "$mebibytes" 1)
    run_command instructions
    local count
    count=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/instructions.err")
    [ -n "$count" ] || { echo "performance_notes.sh: callgrind counted nothing" >&2; exit 1; }
    python3 -c 'import sys; n, m = int(sys.argv[1]), int(sys.argv[2])
print("%s instructions for %d MiB: %.1f million a MiB." % (format(n, ","), m, n / m / 1e6))' "$count" "$mebibytes"
}

# The modelled cycles need no build of ours: the script configures a tree of its own for the
# compile command alone.
section_mca() { run_script mca scripts/digest_mca.sh mca 2 50; }

section_compilers() { run_script compilers scripts/compare_compilers.sh compare 1 7; }

section_wine() { run_script wine scripts/wine_timing.sh wine-timing "1 1" "64 5"; }

section_convert() {
    environment=(QT_QPA_PLATFORM=offscreen)
    run_benchmark convert "$release/bench/convert_bench" "--benchmark_repetitions=1 --benchmark_min_time=0.01" \
        "--benchmark_repetitions=5 --benchmark_report_aggregates_only=true"
}

section_paste() {
    environment=(QT_QPA_PLATFORM=offscreen)
    run_benchmark paste "$release/bench/paste_bench" "--benchmark_filter=/16/ --benchmark_repetitions=1" \
        "--benchmark_repetitions=3 --benchmark_enable_random_interleaving=true"
}

section_paste_answer() {
    local sizes=(1 16 64) runs=3
    $short && sizes=(1) runs=1
    environment=()
    command=(bench/paste_answer.py --program "$release/app/zentavo" --wm-tool "$release/tests/e2e/zentavo_wm_protocol"
        --sizes "${sizes[@]}" --runs "$runs")
    run_command paste_answer
    verbatim "$work/paste_answer.out"
    # The same characters in lines, beside them.
    command+=(--shape lines)
    bench/paste_answer.py "${command[@]:1}" >"$work/paste_answer_lines.out"
    printf '\nWith `--shape lines`:\n\n'
    verbatim "$work/paste_answer_lines.out"
}

# An Xvfb of this run's own for the Windows window, ended with the script.
display_pid=""
end_display() {
    if [ -n "$display_pid" ]; then
        kill "$display_pid" 2>/dev/null || true
        wait "$display_pid" 2>/dev/null || true
    fi
}
trap end_display EXIT
start_display() {
    local number_file=$work/xvfb-display
    rm -f "$number_file"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$number_file" >"$work/xvfb.log" 2>&1 &
    display_pid=$!
    local waited=0
    # Xvfb writes its display's number once it takes clients.
    until grep -q . "$number_file" 2>/dev/null; do
        kill -0 "$display_pid" 2>/dev/null || { echo "performance_notes.sh: Xvfb ended" >&2; exit 1; }
        [ "$waited" -lt 600 ] || { echo "performance_notes.sh: Xvfb gave no display" >&2; exit 1; }
        sleep 0.1
        waited=$((waited + 1))
    done
    export DISPLAY=:$(head -n 1 "$number_file")
}

# A Windows benchmark's section: PROGRAM of the Windows tree under wine on this run's own Xvfb,
# with its arguments, the wineserver ended after it whether or not it passed; its tables as
# the benchmark printed them.
run_wine_benchmark() {
    local section=$1 program=$2 prefix=$work/prefix
    shift 2
    [ -n "$display_pid" ] || start_display
    environment=()
    command=(tests/wine/run.sh "$prefix" "$windows/bench/$program" "$@")
    local status=0
    (run_command "$section") || status=$?
    (source tests/wine/env.sh && wine_environment "$prefix" && wineserver -k) 2>/dev/null || true
    [ "$status" -eq 0 ] || exit "$status"
    echo "On an Xvfb display of the script's own; the tables as the benchmark printed them."
    echo
    tr -d '\r' <"$work/$section.out"
}

section_win32_convert() {
    local repetitions=5
    $short && repetitions=1
    run_wine_benchmark win32_convert win32_convert_bench.exe "$repetitions"
}

section_win32_line_paste() {
    local arguments=(--candidates --at-once-up-to 256 16 64 256 1024 4096)
    $short && arguments=(--at-once-up-to 16 16)
    run_wine_benchmark win32_line_paste win32_line_paste_bench.exe "${arguments[@]}"
}

section_startup() {
    local runs=7
    $short && runs=1
    environment=()
    command=(bench/win32_startup.py "$windows/app/win32/Zentavo.exe" --prefix "$work/startup-prefix" --runs "$runs")
    run_command startup
    verbatim "$work/startup.out"
}

for section in "${sections[@]}"; do
    echo "== $section" >&2
    "section_$section" >"$work/$section.md"
    notes_py splice "$output" "$section" "$work/$section.md"
done
echo "performance_notes.sh: wrote ${sections[*]} into $output" >&2
