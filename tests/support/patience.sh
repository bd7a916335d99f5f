# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 MIRVAL developers
#
# How long a test script waits for an event its input leads to (a server up, a window shown, a
# dialog gone, a program ended) before it says which event never came: as long as the C++ tests
# wait (tests/support/patience.h), for a sanitizer build on two busy cores. A wait ends as soon
# as the event comes. Sourced, not run.

patience_s=30
# The test bed's own tools (Python, C) take it from here.
export MIRVAL_TEST_PATIENCE_S=$patience_s

# wait_for WHAT COMMAND [ARGUMENT...]: runs the command every 50 ms until it succeeds; after
# $patience_s seconds says on standard error that WHAT never came, and fails.
wait_for() {
    local what=$1 end=$((SECONDS + patience_s))
    shift
    until "$@" >/dev/null 2>&1; do
        if ((SECONDS >= end)); then
            echo "${0##*/}: $what never came (waited $patience_s s)" >&2
            return 1
        fi
        sleep 0.05
    done
}
