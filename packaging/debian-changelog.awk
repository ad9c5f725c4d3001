# SPDX-License-Identifier: MIT
# Turns CHANGELOG.md into a Debian changelog, the form a native package's changelog.gz has:
#   awk -v package=NAME -v maintainer="NAME <ADDRESS>" -f debian-changelog.awk CHANGELOG.md
# An entry is "## VERSION (YYYY-MM-DD)"; in it "- " starts an item, an indented line goes on with
# it, and other lines are text. Everything before the first entry is the file's own preamble.
function close_entry() {
    if (version != "") {
        cmd = "date -u -R -d " date
        cmd | getline stamp
        close(cmd)
        printf "\n -- %s  %s\n", maintainer, stamp
    }
    blanks = 0
}
/^## / {
    close_entry()
    if (match($0, /^## [^ ]+ \([0-9]+-[0-9]+-[0-9]+\)$/) == 0) {
        print "debian-changelog.awk: not an entry heading: " $0 > "/dev/stderr"
        exit 1
    }
    if (version != "")
        print ""
    version = $2
    date = substr($3, 2, 10)
    printf "%s (%s) unstable; urgency=medium\n\n", package, version
    started = 0
    next
}
version == "" { next }
/^[ \t]*$/ { if (started) blanks++; next }
{
    for (; blanks > 0; blanks--)
        print ""
    started = 1
    if (/^- /)
        print "  * " substr($0, 3)
    else if (/^  /)
        print "    " substr($0, 3)
    else
        print "  " $0
}
END { close_entry() }
