# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Stages of a CI run: each prints its start, its end with its time, and adds a line
# (name, result, seconds) to the file $ZELO_STAGE_FILE, which the summary reads. Sourced by
# .ci/run and, inside the fresh root, by .ci/in-root.

# Minutes and seconds: 754 -> "12:34".
zelo_minutes() {
    printf '%d:%02d' $(($1 / 60)) $(($1 % 60))
}

# zelo_stage NAME COMMAND [ARGS...]: runs the command as one stage, with errexit on inside
# it; leaves its exit status in ZELO_STAGE_STATUS (zelo_stage_passed tells whether it was
# 0) and returns 0. The command runs as a job of its own. Call zelo_stage as a plain
# command, never as the condition of an if, nor beside || or &&: there bash ignores
# errexit in everything the call runs, the job included, and a failing step inside a
# function would go unnoticed.
zelo_stage() {
    local name=$1 start=$SECONDS result
    shift
    ZELO_STAGE_STATUS=0
    echo
    echo "==== stage $name: started $(date -u '+%H:%M:%S') UTC"
    (
        set -e
        "$@"
    ) </dev/null &
    wait $! || ZELO_STAGE_STATUS=$?
    result=passed
    [ "$ZELO_STAGE_STATUS" -eq 0 ] || result="FAILED (exit $ZELO_STAGE_STATUS)"
    echo "==== stage $name: $result after $(zelo_minutes $((SECONDS - start)))"
    printf '%s\t%s\t%s\n' "$name" "$result" $((SECONDS - start)) >>"$ZELO_STAGE_FILE"
}

# Whether the last stage passed.
zelo_stage_passed() {
    [ "${ZELO_STAGE_STATUS:-1}" -eq 0 ]
}

# zelo_stage_skipped NAME REASON: records a stage that did not run, and why.
zelo_stage_skipped() {
    echo
    echo "==== stage $1: skipped, $2"
    printf '%s\t%s\t%s\n' "$1" "skipped: $2" 0 >>"$ZELO_STAGE_FILE"
}

# zelo_stage_summary FILE...: the table of every stage recorded in the files, and the total.
# Fails when a stage failed.
zelo_stage_summary() {
    local name result seconds total=0 failed=0
    echo
    echo "==== summary"
    printf '%-40s %8s  %s\n' "stage" "time" "result"
    while IFS=$'\t' read -r name result seconds; do
        printf '%-40s %8s  %s\n' "$name" "$(zelo_minutes "$seconds")" "$result"
        total=$((total + seconds))
        case $result in FAILED*) failed=$((failed + 1)) ;; esac
    done < <(cat "$@" 2>/dev/null)
    printf '%-40s %8s  %s\n' "all stages" "$(zelo_minutes "$total")" \
        "$([ "$failed" -eq 0 ] && echo passed || echo "$failed FAILED")"
    [ "$failed" -eq 0 ]
}
