# Shared set-up of the tables over every tool and component that writes a
# user's file: sourced with $work set and the script's own arguments
# (<bin folder> <component folder> <data folder>). Gives a private
# environment under $work, $fail, $office, comcall, and make_sources ROWS,
# which writes one source of every kind the tables read into $work/src.
bin=$1
export KESTRANE_COMPONENT_PATH=$2
data=$3
export KESTRANE_LIBRARY_PATH=$bin
export KESTRANE_SYSDIR=$work/sys XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/cfg HOME=$work/home
mkdir -p "$work/sys" "$work/run" "$work/cfg" "$work/home" "$work/src"
chmod 700 "$work/run"
fail=0
office=0
command -v soffice > /dev/null && office=1

comcall() { "$bin/comcall" --wait 50 "$@" 2>&1; }

make_sources() {
    for i in $(seq 1 "$1"); do printf 'row %d,some text of the row,%d\r\n' "$i" "$i"; done > "$work/src/rows.csv"
    "$bin/tablion" "$work/src/rows.csv" "$work/src/book.xls" --from csv > /dev/null || { echo "no workbook made"; exit 1; }
    cp "$data/leafmorph/twopages.pdf" "$work/src/doc.pdf"
    cp "$data/gridmorph/book.fods" "$work/src/book.fods"
    cp "$data/slidemorph/deck.fodp" "$work/src/deck.fodp"
    printf '{\\rtf1\\ansi Words of a document.\\par}\n' > "$work/src/letter.rtf"
}
