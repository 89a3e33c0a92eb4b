#!/bin/sh
# Prints the rows of kFruehereFassungen (src/core/reports/defaultdesigns.cpp):
# every former version of every delivered design file under resources/reports,
# from the whole git history of HEAD (also under an earlier name of the file),
# as file, length and SHA-256 of its exact bytes. The databases store a
# delivered design byte for byte (qrdesigns.qrd, Reportvorlagen.report and the
# copies in Wettb_Druck_def.Report), so these are the bytes they hold.
#
# After a change of a delivered design, commit it, run
#     tools/fruehere-designs.sh > /tmp/rows.txt
# and put the rows into the table in place of the old ones. The build itself
# never needs the history.
set -eu

cd "$(git rev-parse --show-toplevel)"
ordner=resources/reports
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Every version of every path under the folder, oldest first: path and blob.
# A blob a commit holds either came with one of its changes or stood in a
# parent already; with -m the changes of a merge against each parent count
# too, so no version is left out.
git log -m --reverse --raw --no-abbrev --format= HEAD -- "$ordner" |
    awk -F '\t' '/^:/ { split($1, a, " "); if (a[4] !~ /^0+$/) print $NF "\t" a[4] }' |
    awk '!gesehen[$0]++' > "$tmp/versionen"

git ls-files -- "$ordner" | grep -i '\.QR2$' | sort | while read -r datei; do
    aktuell=$(git rev-parse "HEAD:$datei")
    # The names the file had before (a rename is followed).
    git log --follow --name-only --format= -- "$datei" | sed '/^$/d' | sort -u > "$tmp/namen"
    awk -F '\t' 'NR == FNR { name[$0] = 1; next } ($1 in name) { print $2 }' "$tmp/namen" "$tmp/versionen" |
        awk '!gesehen[$0]++' | while read -r blob; do
            [ "$blob" = "$aktuell" ] && continue
            laenge=$(git cat-file -s "$blob")
            summe=$(git cat-file blob "$blob" | sha256sum | cut -d ' ' -f 1)
            printf '    {"%s", %s, "%s"},\n' "${datei#"$ordner"/}" "$laenge" "$summe"
        done
done
