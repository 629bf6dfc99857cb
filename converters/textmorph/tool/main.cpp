// textmorph: Textmorph's conversions and special processing from a shell.
#include "textmorphcore.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// The default types named here, 2 for word and 6 for workbook and sheets, are set separately in
// main, so a change has to be made in both places.
const char kUsage[] = "usage: textmorph <command> [argument]...\n"
                      "\n"
                      "Commands (results are Textmorph's codes: 0 done, negative a failure):\n"
                      "  word SOURCE TARGET [TYPE] [--subfolders]\n"
                      "        a document, or every file of a pattern such as in/*.doc -> out/*.txt,\n"
                      "        saved by the word processor in format TYPE (default 2, plain text)\n"
                      "  workbook SOURCE TARGET [TYPE]\n"
                      "        a workbook saved by the spreadsheet application (default 6, CSV)\n"
                      "  sheets SOURCE LIST TARGET [TYPE] [--subfolders] [--formulas]\n"
                      "        the listed sheets (\"1-3,5\", \"*\" for all) of a workbook or a pattern;\n"
                      "        several sheets go to TARGET's name with _N before its extension\n"
                      "  count WORKBOOK\n"
                      "        the number of worksheets\n"
                      "  special PROCESS FILE [EXTRA] [--inputs FILE...]\n"
                      "        special processing of FILE; --inputs names the files a gathering\n"
                      "        process (1, 2, 3, 12, 13, 100) reads, FILE being its output\n"
                      "  unicode FILE\n"
                      "        1 when the file starts as UTF-16 text, else 0\n"
                      "\n"
                      "Prints  result = CODE  and each file written. Exit status: 0 success,\n"
                      "1 the call failed or a conversion wrote no file, 2 bad command line.\n";

// Returns the exit status for a bad command line, so that main can report the mistake and leave in
// one return statement.
int usage(const char* message)
{
    std::fprintf(stderr, "textmorph: %s\n\n%s", message, kUsage);
    return 2;
}

// Accepts a decimal number that fits an int: "6" gives 6, while "6x", an empty text or
// "3000000000" gives false and leaves 0 in *out.
bool toInt(const QString& s, int* out)
{
    bool ok = false;
    *out = s.toInt(&ok);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.front() == QLatin1String("--help") || args.front() == QLatin1String("-h")) {
        // Help that was asked for goes to stdout with status 0; a call without arguments gets the
        // same text on stderr with status 2. The help options count only as the first argument.
        std::fputs(kUsage, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    QStringList inputs;
    // Split off before the options are looked for, so a file named after --inputs is never taken
    // for an option. With "special 1 out.txt --inputs a.txt b.txt", inputs becomes a.txt and b.txt
    // and args keeps 1 and out.txt. It follows that --subfolders and --formulas have to stand
    // before --inputs to take effect.
    const qsizetype inputsAt = args.indexOf(QStringLiteral("--inputs"));
    if (inputsAt >= 0) {
        inputs = args.mid(inputsAt + 1);
        args = args.mid(0, inputsAt);
    }
    // Taking the options out wherever they stand leaves only positional arguments, which the size
    // checks and at() calls below rely on.
    const bool subfolders = args.removeAll(QStringLiteral("--subfolders")) > 0;
    const bool formulas = args.removeAll(QStringLiteral("--formulas")) > 0;
    for (const QString& a : args) {
        // Only a double dash is refused, so a negative number such as -4 still gets through as a
        // positional argument.
        if (a.startsWith(QLatin1String("--")))
            return usage("unknown option");
    }

    int result = 0;
    bool listsFiles = true;
    int type = 0;
    if (command == QLatin1String("word")) {
        // The size is tested before toInt, so at(2) is read only when it exists. A TYPE that is
        // not a number ends in the usage message instead of running with type 0.
        if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && !toInt(args.at(2), &type)))
            return usage("word takes SOURCE TARGET [TYPE]");
        if (args.size() == 2)
            type = 2;
        // Only an asterisk in SOURCE selects the batch call; --subfolders has no effect on a
        // single document.
        if (args.at(0).contains(QLatin1Char('*'))) {
            result = textmorph::ConvertWordDOCS(args.at(0), args.at(1), type, subfolders);
        } else {
            result = textmorph::ConvertWordDOC(args.at(0), args.at(1), type);
            // Stores the target as the only processed file, so that the listing at the end prints
            // it and does not take the run for one that wrote nothing.
            if (result == 0)
                textmorph::processedOverride(args.at(1));
        }
    } else if (command == QLatin1String("workbook")) {
        if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && !toInt(args.at(2), &type)))
            return usage("workbook takes SOURCE TARGET [TYPE]");
        if (args.size() == 2)
            type = 6;
        result = textmorph::ConvertExcelDOC(args.at(0), args.at(1), type);
        if (result == 0)
            textmorph::processedOverride(args.at(1));
    } else if (command == QLatin1String("sheets")) {
        if (args.size() < 3 || args.size() > 4 || (args.size() == 4 && !toInt(args.at(3), &type)))
            return usage("sheets takes SOURCE LIST TARGET [TYPE]");
        if (args.size() == 3)
            type = 6;
        // The asterisk is looked for in SOURCE, not in LIST, where "*" means all sheets of a
        // workbook. No processedOverride follows these calls: one workbook can give several files
        // with _N in their names, and storing TARGET would replace what the run recorded.
        const bool batch = args.at(0).contains(QLatin1Char('*'));
        if (formulas) {
            result = batch
                         ? textmorph::ConvertExcelDocSheetSFormula(args.at(0), args.at(1), args.at(2), type, subfolders)
                         : textmorph::ConvertExcelDocSheetFormula(args.at(0), args.at(1), args.at(2), type);
        } else {
            result = batch ? textmorph::ConvertExcelDocSHEETS(args.at(0), args.at(1), args.at(2), type, subfolders)
                           : textmorph::ConvertExcelDocSHEET(args.at(0), args.at(1), args.at(2), type);
        }
    } else if (command == QLatin1String("count")) {
        if (args.size() != 1)
            return usage("count takes WORKBOOK");
        // A count is a result above zero, which the last line of main turns into exit status 0;
        // the number itself is in the printed result line.
        result = textmorph::lExcelGetNumberOfSHEETS(args.at(0));
        listsFiles = false;
    } else if (command == QLatin1String("special")) {
        int process = 0;
        if (args.size() < 2 || args.size() > 3 || !toInt(args.at(0), &process))
            return usage("special takes PROCESS FILE [EXTRA]");
        // A gathering process finds its input files in the process-wide lists, so both have to be
        // filled before the call. Without --inputs they are emptied. A missing EXTRA is passed as
        // an empty text, since value(2) accepts an index past the end.
        textmorph::ProcessedTargets() = inputs;
        textmorph::ProcessedSources() = inputs;
        result = textmorph::SpecialProcessing(process, args.at(1), args.value(2));
        // The target list was filled with the inputs above, so printing it would present files
        // that were read as files that were written.
        listsFiles = false;
    } else if (command == QLatin1String("unicode")) {
        if (args.size() != 1)
            return usage("unicode takes FILE");
        result = textmorph::isUnicodeFile(args.at(0));
        listsFiles = false;
    } else {
        return usage("unknown command");
    }
    std::printf("result = %d\n", result);
    // The reason goes to stderr, which leaves stdout with just the result line and the file names
    // for a script to read.
    if (result < 0 && !textmorph::refusalReason().isEmpty())
        std::fprintf(stderr, "textmorph: %s\n", textmorph::refusalReason().toUtf8().constData());
    // The list is printed after a failure as well, so files that a batch recorded before it failed
    // still show up.
    if (listsFiles) {
        for (const QString& file : textmorph::ProcessedTargets())
            std::printf("%s\n", file.toUtf8().constData());
        // A pattern that matches no file converts nothing and still
        // answers 0; a run that was asked to write files and wrote none
        // has failed all the same.
        if (result == 0 && textmorph::ProcessedTargets().isEmpty()) {
            std::fputs("textmorph: nothing written: no file matches the source\n", stderr);
            return 1;
        }
    }
    // Results above zero, such as a sheet count of 3 or the 1 of a UTF-16 file, count as success;
    // only negative codes give status 1.
    return result < 0 ? 1 : 0;
}
