# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# What this machine's apt uses, read at run time so that no host name is written down:
# its Debian entries (one-line lists and deb822 .sources files) and the settings it reaches
# them with. Sourced by .ci/run.

# The enabled "deb" entries of all apt source files, one "URI SUITE COMPONENTS..." a line.
zelo_apt_entries() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        awk '{ sub(/#.*/, "") }
             $1 == "deb" { gsub(/\[[^]]*\]/, ""); $1 = ""; sub(/^[ \t]+/, ""); print }' "$file"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'function flush(   u, s, nu, ns, i, j) {
                 if (f["types"] ~ /(^| )deb( |$)/ && tolower(f["enabled"]) != "no") {
                     nu = split(f["uris"], u, /[ \t]+/)
                     ns = split(f["suites"], s, /[ \t]+/)
                     for (i = 1; i <= nu; i++)
                         for (j = 1; j <= ns; j++)
                             print u[i], s[j], f["components"]
                 }
                 delete f
             }
             /^[ \t]*#/ { next }
             /^[ \t]*$/ { flush(); next }
             /^[ \t]/ { value = $0; gsub(/^[ \t]+|[ \t]+$/, "", value)
                        f[key] = f[key] " " value; next }
             { key = tolower(substr($0, 1, index($0, ":") - 1))
               value = substr($0, index($0, ":") + 1); gsub(/^[ \t]+|[ \t]+$/, "", value)
               f[key] = value }
             END { flush() }' "$file"
    done
}

# zelo_debian_sources SUITE: the entries of SUITE and its -updates and -security suites,
# as a fresh install of that release has them; fails when there is no entry for SUITE.
zelo_debian_sources() {
    local suite=$1 entries
    entries=$(zelo_apt_entries | awk -v s="$suite" \
        '($2 == s || $2 == s "-updates" || $2 == s "-security") && !seen[$1 " " $2]++')
    printf '%s\n' "$entries" | awk -v s="$suite" '$2 == s { found = 1 } END { exit !found }' \
        || return 1
    printf '%s\n' "$entries"
}

# The apt settings that say how this machine reaches its mirrors (proxies, release-file
# date checks), in apt.conf form.
zelo_apt_access_settings() {
    echo "// How the machine that made this root reaches its Debian mirror."
    apt-config dump | grep -E '^Acquire::(https?|ftp)::Proxy|^Acquire::Check-(Valid-Until|Date) ' \
        || true
}
