#!/usr/bin/env bash
# Measures whole runs of the converter, built with the release preset,
# against the floor of the same file work done file after file
# (bench/FileWorkFloor.c: read each legacy file, write its document's bytes
# to a temporary, sync it, rename it, sync each folder once, delete the
# legacy files) and prints a table: a client folder of a client
# configuration and 1000 presets on disk and on tmpfs, one of 10,000
# presets on tmpfs, damaged files of 1, 4 and 16 MB of three kinds (a client
# configuration, a preset damaged in its column entries and one damaged in
# its visible column indices), and an empty folder
# (whose floor is /bin/true). Every figure is the median of several runs of
# a fresh copy of the input, each started by bench/MeasuredRun.c, which
# also reports the run's peak memory. Then it says which of these targets
# each converter meets; a missed target does not fail the script:
#   the client folder within 0.6 times the floor on disk, 1.2 on tmpfs,
#   1.4 with 10,000 presets;
#   a damaged file of 16 MB of any kind converted within 2 times the
#   floor, in at most 17 times the time of 1 MB, with a peak memory of at
#   most 10 bytes per byte of the file;
#   the empty folder within 1.1 times /bin/true.
#
# Usage: scripts/bench.sh [BASELINE_CONVERTER]
#   BASELINE_CONVERTER (or the variable CFG2XCF_BASELINE): another converter
#   binary, measured in the same runs, interleaved, so that a "before" and
#   an "after" table come from one run on one machine.
#   BENCH_RUNS: runs per figure (5 by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

baseline=${1:-${CFG2XCF_BASELINE:-}}
if [ $# -gt 1 ] || { [ -n "$baseline" ] && ! [ -x "$baseline" ]; }; then
  echo "usage: $0 [BASELINE_CONVERTER]   (an executable converter binary)" >&2
  exit 2
fi
[ -z "$baseline" ] || baseline=$(cd "$(dirname "$baseline")" && pwd)/$(basename "$baseline")
runs=${BENCH_RUNS:-5}

"$root/scripts/install-deps.sh" converter
"$root/scripts/build-preset.sh" release cfg2xcf FileWorkFloor MeasuredRun
bin=$root/build/release/bin
converter=$bin/cfg2xcf
floor=$bin/FileWorkFloor
make_input=$root/bench/make-bench-input.sh

# The programs measured, by label; the floor is not in this list.
labels=(after)
declare -A program=([after]=$converter [floor]=$floor)
if [ -n "$baseline" ]; then
  labels=(before after)
  program[before]=$baseline
fi

disk=$root/build/bench
rm -rf "$disk"
mkdir -p "$disk"
shm=
if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ]; then
  shm=$(mktemp -d /dev/shm/cfg2xcf-bench.XXXXXX)
fi
trap 'rm -rf "$disk" ${shm:+"$shm"}' EXIT

# The cases in table order: where each runs, its input and its row's name.
cases=(folder-disk)
declare -A base=([folder-disk]=$disk) input title
title[folder-disk]="1 client configuration + 1000 presets, $(df --output=fstype "$disk" | tail -n 1) (synced as a group; the floor syncs file after file)"
# The presets of each client folder case.
declare -A presets=([folder-disk]=1000)
if [ -n "$shm" ]; then
  cases+=(folder-tmpfs folder10k-tmpfs)
  base[folder-tmpfs]=$shm
  base[folder10k-tmpfs]=$shm
  presets[folder-tmpfs]=1000
  presets[folder10k-tmpfs]=10000
  title[folder-tmpfs]="same, tmpfs (CPU only)"
  title[folder10k-tmpfs]="1 client configuration + 10,000 presets, tmpfs (CPU only)"
fi
mib=1048576
# The sizes of the damaged files, in MB; the same for both kinds.
damaged_sizes=(1 4 16)
for kind in client preset indices; do
  for size in "${damaged_sizes[@]}"; do
    cases+=("$kind-$size")
    base[$kind-$size]=$disk
  done
done
cases+=(empty)
base[empty]=$disk
title[empty]="empty folder"

echo "writing the inputs"
for case in "${cases[@]}"; do
  input[$case]=${base[$case]}/input-$case
  case $case in
    folder*) "$make_input" folder "$root/sample" "${input[$case]}" "${presets[$case]}" ;;
    client-*)
      mkdir "${input[$case]}"
      "$make_input" damaged-client "${input[$case]}/jarvui.cfg" $((${case#*-} * mib))
      title[$case]="damaged client configuration, ${case#*-} MB (first count 0xFFFFFFFF, then zeros)"
      ;;
    preset-*)
      mkdir -p "${input[$case]}/userpresets"
      "$make_input" damaged-preset "${input[$case]}/userpresets/damaged.cfg" $((${case#*-} * mib))
      title[$case]="damaged preset, ${case#*-} MB (column count 0x7FFFFFFF, then columns)"
      ;;
    indices-*)
      mkdir -p "${input[$case]}/userpresets"
      "$make_input" damaged-indices "${input[$case]}/userpresets/damaged.cfg" $((${case#*-} * mib))
      title[$case]="damaged preset, ${case#*-} MB (visible column count 0x7FFFFFFF, then indices)"
      ;;
    empty) mkdir "${input[$case]}" ;;
  esac
done

# legacy_files FOLDER: the legacy files of a client folder, relative to it,
# one a line.
legacy_files() {
  (cd "$1" && { [ ! -e jarvui.cfg ] || echo jarvui.cfg; } &&
    { [ ! -d userpresets ] || find userpresets -maxdepth 1 -name '*.cfg' | sort; })
}

# fresh CASE: a fresh, synced copy of the case's input, whose path it prints.
fresh() {
  local run=${base[$1]}/run
  rm -rf "$run"
  cp -r "${input[$1]}" "$run"
  sync -f "$run"
  echo "$run"
}

# extrapolated CASE: for a damaged file that the converter leaves in place,
# the size its document would have, extrapolated from the documents of the
# two smallest files of its kind (a document grows linearly with the
# entries of the file); nothing for another case or when those were left
# in place too.
declare -A document_size
extrapolated() {
  case $1 in client-* | preset-* | indices-*) ;; *) return 0 ;; esac
  local kind=${1%-*} size=${1#*-} small=${damaged_sizes[0]} larger=${damaged_sizes[1]}
  local d1=${document_size[$kind-$small]:-} d2=${document_size[$kind-$larger]:-}
  if [ "$size" -gt "$larger" ] && [ -n "$d1" ] && [ -n "$d2" ]; then
    echo $((d2 + (d2 - d1) * (size - larger) / (larger - small)))
  fi
}

# One run of each converter on its own copy: the documents the floor writes
# stand-ins of, whether a converter leaves a legacy file in place, and
# whether the two converters write the same bytes.
echo "converting each input once"
declare -A left
for case in "${cases[@]}"; do
  for label in "${labels[@]}"; do
    reference=${base[$case]}/reference-$label-$case
    cp -r "${input[$case]}" "$reference"
    (cd "$reference" && "${program[$label]}")
    left[$label-$case]=$(legacy_files "$reference" | wc -l)
  done
  if [ -n "$baseline" ] && ! diff -r "${base[$case]}/reference-before-$case" "${base[$case]}/reference-after-$case" >/dev/null; then
    echo "warning: the two converters' results differ for: ${title[$case]}"
  fi
  # The floor's list: each legacy file with the size of its document, or
  # "-" (only read) where no size is known.
  while read -r legacy; do
    converted=${base[$case]}/reference-after-$case
    if [ -e "$converted/$legacy" ]; then
      size=$(extrapolated "$case")
    else
      size=$(stat -c %s "$converted/${legacy%.cfg}.xcf")
    fi
    case $case in client-* | preset-* | indices-*) document_size[$case]=$size ;; esac
    echo "$legacy ${size:--}"
  done < <(legacy_files "${input[$case]}") >"${base[$case]}/floor-$case.list"
  for label in "${labels[@]}"; do rm -rf "${base[$case]}/reference-$label-$case"; done
done

# The runs, interleaved so that whatever else the machine does weighs on
# every program alike. Each line of a results file: microseconds, peak KiB.
echo "measuring: $runs runs of each"
results=$disk/results
mkdir -p "$results"
for ((i = 1; i <= runs; ++i)); do
  for case in "${cases[@]}"; do
    for label in "${labels[@]}" floor; do
      run=$(fresh "$case")
      if [ "$label" = floor ] && [ "$case" = empty ]; then
        "$bin/MeasuredRun" "$run" /bin/true >>"$results/$label-$case"
      elif [ "$label" = floor ]; then
        "$bin/MeasuredRun" "$run" "$floor" <"${base[$case]}/floor-$case.list" >>"$results/$label-$case"
      else
        "$bin/MeasuredRun" "$run" "${program[$label]}" >>"$results/$label-$case"
      fi
    done
  done
done
rm -rf "$disk/run" ${shm:+"$shm/run"}

# median FIELD FILE: the median of the FIELD-th column of FILE.
median() { cut -d ' ' -f "$1" "$2" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# duration MICROSECONDS: "1.02 s", "70 ms", "7.4 ms".
duration() { awk -v us="$1" 'BEGIN { if (us >= 1e6) printf "%.2f s", us / 1e6; else if (us >= 1e4) printf "%.0f ms", us / 1e3; else printf "%.1f ms", us / 1e3 }'; }
# megabytes KIB: "3.5 MB", "1,076 MB".
megabytes() { awk -v kib="$1" 'BEGIN { mb = kib * 1024 / 1e6; if (mb >= 100) { s = sprintf("%.0f", mb); while (s ~ /[0-9][0-9][0-9][0-9]/) sub(/[0-9][0-9][0-9]$/, ",&", s); print s " MB" } else printf "%.1f MB\n", mb }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# per_input_byte CASE KIB DIGITS: peak memory KIB in bytes per byte of the
# case's legacy files, with DIGITS decimals.
per_input_byte() {
  local bytes
  bytes=$(legacy_files "${input[$1]}" | (cd "${input[$1]}" && xargs stat -c %s) | awk '{ s += $1 } END { print s }')
  awk -v kib="$2" -v bytes="$bytes" -v digits="$3" 'BEGIN { printf "%.*f", digits, kib * 1024 / bytes }'
}
# target TEXT MET VALUE: one line of the verdicts; MET is 1 or 0.
target() { printf '  %-66s %s (%s)\n' "$1" "$(if [ "$2" = 1 ]; then echo met; else echo MISSED; fi)" "$3"; }
# at_most VALUE LIMIT: 1 when VALUE is at most LIMIT, else 0.
at_most() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit) ? 1 : 0 }'; }

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo
echo "Machine: $(nproc) cores, ${cpu:-unknown processor}, Linux $(uname -r); disk: $(df --output=fstype "$disk" | tail -n 1)${shm:+, tmpfs: /dev/shm}"
echo "Medians of $runs runs. \"left\": the converter left the damaged file in place, not converted;"
echo "its floor still writes the document, of the size extrapolated from the smaller files of its kind"
echo "where those were converted, else only reads the file."
for label in "${labels[@]}"; do
  declare -A time_of=() ratio_of=() peak_of=()
  echo
  [ -z "$baseline" ] || echo "${label^} (${program[$label]}):"
  echo "| work | converter | floor | ratio | peak memory |"
  echo "|---|---|---|---|---|"
  for case in "${cases[@]}"; do
    time_of[$case]=$(median 1 "$results/$label-$case")
    floor_time=$(median 1 "$results/floor-$case")
    ratio_of[$case]=$(ratio "${time_of[$case]}" "$floor_time")
    peak_of[$case]=$(median 2 "$results/$label-$case")
    peak=$(megabytes "${peak_of[$case]}")
    case $case in
      client-* | preset-* | indices-*)
        peak+=" ($(per_input_byte "$case" "${peak_of[$case]}" 0) bytes per input byte)"
        ;;
    esac
    note=
    [ "${left[$label-$case]}" -eq 0 ] || note=", left"
    floor_note=
    [ "$case" != empty ] || floor_note=" (\`/bin/true\`)"
    echo "| ${title[$case]} | $(duration "${time_of[$case]}")$note | $(duration "$floor_time")$floor_note | ${ratio_of[$case]} | $peak |"
  done

  echo "Targets:"
  target "client folder on disk within 0.6x of the floor" "$(at_most "${ratio_of[folder-disk]}" 0.6)" "${ratio_of[folder-disk]}"
  if [ -n "$shm" ]; then
    target "client folder on tmpfs within 1.2x of the floor" "$(at_most "${ratio_of[folder-tmpfs]}" 1.2)" "${ratio_of[folder-tmpfs]}"
    target "10,000 presets on tmpfs within 1.4x of the floor" "$(at_most "${ratio_of[folder10k-tmpfs]}" 1.4)" "${ratio_of[folder10k-tmpfs]}"
  fi
  for kind in client preset indices; do
    converted=$([ "${left[$label-$kind-16]}" -eq 0 ] && echo 1 || echo 0)
    how=$([ "$converted" = 1 ] || echo "left, ")
    target "damaged $kind, 16 MB, converted within 2x of the floor" \
      "$((converted * $(at_most "${ratio_of[$kind-16]}" 2)))" "$how${ratio_of[$kind-16]}"
    growth=$(ratio "${time_of[$kind-16]}" "${time_of[$kind-1]}")
    target "damaged $kind, time at 16 MB at most 17 times that at 1 MB" \
      "$((converted * $(at_most "$growth" 17)))" "$how$growth"
    per_byte=$(per_input_byte "$kind-16" "${peak_of[$kind-16]}" 1)
    target "damaged $kind, 16 MB, peak memory at most 10 bytes per input byte" \
      "$((converted * $(at_most "$per_byte" 10)))" "$how$per_byte"
  done
  target "empty folder within 1.1x of /bin/true" "$(at_most "${ratio_of[empty]}" 1.1)" "${ratio_of[empty]}"
done
