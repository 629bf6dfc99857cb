// The exported file transforms: each one is the working-file pattern with
// its own line worker.
#include "filetransforms.h"
#include "fieldsmith.h"
#include "lineworkers.h"
#include "todoitems.h"

#include "platform/core/readfiles.h"

#include <exception>
#include <memory>
#include <vector>

namespace fieldsmith {

// All output goes to a working file first, and `out` is replaced only once reading, writing and
// closing have succeeded. A failure before that leaves `out` as it was, and `in` and `out` may
// name the same file.
int rewriteThroughWorkingFile(const char* in, const char* out, const LineWorker& worker, const RetryPolicy& policy,
                              int replaceFailure)
{
    // One call is one run, and its input is never replaced by another
    // file's result (rewriting a file in place is the call's own purpose).
    const platform::readfiles::RunScope run;
    // Marks `in` as read by this run before the final rename, which refuses a target that the run
    // reads; nothing is marked when `out` is the same file.
    recordInput(in, out);
    FileHandle input(openForReading(in));
    // The input is opened before the working file is made, so an unreadable input leaves no
    // working file behind.
    if (!input.isOpen())
        return FieldsmithCannotRead;
    WorkingFile work;
    // The working file is named after `in`, so it lies in the input's folder even when `out` is
    // elsewhere.
    if (!createWorkingFile(in, work))
        return FieldsmithCannotWrite;
    FileHandle output(work.fd);

    bool readFailed = false;
    bool written = false;
    // An exception from the worker or from a growing buffer must not skip the cleanup below: it
    // counts as a failed write, and the working file is removed.
    try {
        TextReader reader(input.fd());
        TextWriter writer(output.fd());
        std::string line;
        while (reader.readLine(line)) {
            if (worker(line))
                writer.write(line);
        }
        // readLine() answers false both at the end of the file and on a read error; only failed()
        // tells a complete input from one cut short.
        readFailed = reader.failed();
        // Up to a block of text may still be in the writer's buffer; finish() writes it out and
        // reports the failure of any earlier write as well.
        written = writer.finish();
    } catch (const std::exception&) {
        written = false;
    }
    // Needs the descriptor still open and the old `out` still in place, so it comes before both
    // the close and the rename.
    adoptPermissions(output.fd(), out);
    input.close();
    // close() stands first so that it runs even when `written` is already false; the other way
    // round, && would skip it. A failed close counts as a failed write.
    written = output.close() && written;
    // A read failure outranks a write failure: when both happened, the answer is
    // FieldsmithCannotRead.
    if (readFailed || !written) {
        removeWorkingFile(work);
        return readFailed ? FieldsmithCannotRead : FieldsmithCannotWrite;
    }
    if (!renameWithRetry(work.path, out, policy))
        return replaceFailure;
    return FieldsmithDone;
}

// `out` is checked first, so two empty paths answer FieldsmithCannotWrite. A failed replace
// answers FieldsmithCannotRead here, while deleteEmptyLinesFromTextFile answers
// FieldsmithCannotWrite for the same event.
int transformFile(const char* in, const char* out, const LineWorker& worker, const RetryPolicy& policy)
{
    if (isEmptyText(out))
        return FieldsmithCannotWrite;
    if (isEmptyText(in))
        return FieldsmithCannotRead;
    return rewriteThroughWorkingFile(in, out, worker, policy, FieldsmithCannotRead);
}

// Here the input is checked first, so two empty paths answer FieldsmithCannotRead, the reverse of
// transformFile.
int deleteEmptyLinesFromTextFile(const char* in, const char* out, const RetryPolicy& policy)
{
    if (isEmptyText(in))
        return FieldsmithCannotRead;
    // An empty output could never be renamed to; answer at once rather than
    // after every retry, and leave no working file behind.
    if (isEmptyText(out)) {
        // An unreadable input still outranks the empty output, as it would in a full run, which
        // opens its input first.
        FileHandle probe(openForReading(in));
        return probe.isOpen() ? FieldsmithCannotWrite : FieldsmithCannotRead;
    }
    // Trailing white space goes from every line, not just from the empty ones: "a \n" becomes
    // "a\n" and " \t\n" is dropped. Leading blanks stay, and a kept last line gets a LF even if it
    // had none.
    const auto worker = [](std::string& line) {
        lastBreakToBlank(line);
        line.resize(lengthWithoutTrailingSpace(line));
        if (line.empty())
            return false;
        line += '\n';
        return true;
    };
    return rewriteThroughWorkingFile(in, out, worker, policy, FieldsmithCannotWrite);
}

namespace {

int transform(const char* in, const char* out, const LineWorker& worker)
{
    return transformFile(in, out, worker, RetryPolicy{});
}

// For workers that write each line anew into a second buffer; the buffer
// lives across lines so its storage is reused.
template<typename Rewrite> LineWorker eachLineAnew(Rewrite rewrite)
{
    // After the swap `scratch` holds the old line, so `rewrite` has to clear or assign its output
    // before adding to it. Input and output are separate strings, which lets the rewrite read one
    // while it fills the other.
    return [scratch = std::string(), rewrite](std::string& line) mutable {
        rewrite(line, scratch);
        line.swap(scratch);
        return true;
    };
}

// A null text and an empty one both give NUL, which changeDelimiter takes as nothing to replace;
// the lines then pass through unchanged.
char firstChar(const char* text)
{
    return text == nullptr ? '\0' : text[0];
}

// The result is a view into the caller's line and is valid only while that line is unchanged. For
// " ab \t" the end is cut to 3 characters, then the one leading blank goes, leaving "ab"; a field
// of white space only becomes empty.
std::string_view trimmed(std::string_view field)
{
    field.remove_suffix(field.size() - lengthWithoutTrailingSpace(field));
    std::size_t lead = 0;
    while (lead < field.size()
           && (field[lead] == ' ' || field[lead] == '\t' || field[lead] == '\n' || field[lead] == '\v'
               || field[lead] == '\f' || field[lead] == '\r'))
        ++lead;
    field.remove_prefix(lead);
    return field;
}

// A star anywhere in the list counts, so "1,*" asks for everything just as "*" does.
bool listHasStar(const char* list)
{
    return list != nullptr && std::string_view(list).find('*') != std::string_view::npos;
}

// The workers of the transforms a chain may hold, each made fresh for one
// file (a worker keeps state from line to line).

LineWorker trimWorker()
{
    return eachLineAnew([](std::string_view in, std::string& out) { trimTrailingCommas(in, out); });
}

LineWorker padWithSpacesWorker()
{
    // `cutAt` keeps its default, so lines of a file are padded whole, however long they become.
    return eachLineAnew([](std::string_view in, std::string& out) { padCommasWithSpaces(in, out); });
}

// One quote state runs through the whole file, so a quoted field written
// over several lines comes out as one line.
LineWorker controlCharactersWorker()
{
    return [inQuotes = false](std::string& line) mutable {
        // Compacts the line in place: `kept` never passes the character being read, so nothing is
        // overwritten before it has been seen.
        std::size_t kept = 0;
        for (const char c : line) {
            if (c == '"')
                inQuotes = !inQuotes;
            else if (inQuotes && static_cast<unsigned char>(c) < 32)
                continue;
            line[kept++] = c;
        }
        line.resize(kept);
        // A line that lost all its characters, such as a bare LF inside quotes, has nothing left
        // to write.
        return !line.empty();
    };
}

// The list is shared because std::function needs a callable that can be copied; copies of the
// worker then use one parsed list.
LineWorker cropRowsWorker(std::shared_ptr<const ToDoList> list)
{
    // Rows are counted from 1 as lines are read, so a quoted field written over two lines takes
    // two row numbers. The count goes up for dropped rows too.
    return [list = std::move(list), row = 0](std::string&) mutable { return list->contains(++row); };
}

LineWorker cropColumnsWorker(std::shared_ptr<const ToDoList> list)
{
    return [list = std::move(list), result = std::string(), fields = std::string()](std::string& line) mutable {
        lastBreakToBlank(line);
        result.clear();
        // `ints` holds pairs, the first and last column of range i at 2i and 2i + 1. The ranges
        // are written in list order.
        for (int i = 0; i < list->count; ++i) {
            // The first range a line lacks ends the line's columns.
            if (!getCsvFields(line, list->ints[2 * i], list->ints[2 * i + 1], fields))
                break;
            if (i > 0)
                result += ',';
            result += fields;
        }
        // A line that lacks even the first range is still written, as a bare LF, so the number of
        // rows does not change.
        result += '\n';
        line.swap(result);
        return true;
    };
}

LineWorker padFixedWorker(int length, const char* padText, int padLeft, std::shared_ptr<const ToDoList> list)
{
    // A single range from 0 to 0 stands for every column. It is tested here, before `list` is
    // moved into the worker.
    const bool everyColumn = list->count == 1 && list->ints[0] == 0 && list->ints[1] == 0;
    // A null pad text counts as an empty one: the chosen columns are then trimmed but not widened.
    return [length, pad = std::string(padText == nullptr ? "" : padText), padLeft, everyColumn, list = std::move(list),
            result = std::string()](std::string& line) mutable {
        lastBreakToBlank(line);
        result.clear();
        // `text` and each `value` point into `line`, so the line must stay untouched until the
        // swap at the end.
        const std::string_view text = line;
        std::size_t start = 0;
        // Fields are split at every comma; the line's empty text has none.
        for (int field = 1; !text.empty(); ++field) {
            const std::size_t comma = text.find(',', start);
            const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
            std::string_view value = text.substr(start, end - start);
            if (field > 1)
                result += ',';
            if (everyColumn || list->contains(field)) {
                // Only chosen columns are trimmed; the others keep their blanks, including the one
                // that replaced the line break.
                value = trimmed(value);
                std::string padding;
                // The shortfall counts copies of the pad text, not characters. With length 5, "ab"
                // gets 3 copies: "0" on the left gives "000ab", but a pad of two characters gives
                // a field of 8. Longer values are kept whole, and the test for a positive length
                // keeps a negative one from turning into a huge size.
                if (length > 0 && value.size() < static_cast<std::size_t>(length)) {
                    for (std::size_t n = static_cast<std::size_t>(length) - value.size(); n > 0; --n)
                        padding += pad;
                }
                if (padLeft != 0)
                    result.append(padding).append(value);
                else
                    result.append(value).append(padding);
            } else {
                result += value;
            }
            if (comma == std::string_view::npos)
                break;
            // After a comma that ends the text, `start` equals the text's size; the next round
            // then adds one empty field and stops.
            start = comma + 1;
        }
        result += '\n';
        line.swap(result);
        return true;
    };
}

// What a step's export does before it reads its file: 0 with the worker
// set, kNothingToDo, or the code it answers.
constexpr int kNothingToDo = 1;

// Shared by the single exports and the chain, so both refuse the same arguments with the same
// codes. It opens no file.
int stepWorker(const FieldsmithStep& step, LineWorker& worker)
{
    switch (step.transform) {
    case FieldsmithTrimCSVFile: worker = trimWorker(); return FieldsmithDone;
    case FieldsmithPadCSVFileWithASpaces: worker = padWithSpacesWorker(); return FieldsmithDone;
    case FieldsmithRemoveControlCharacters: worker = controlCharactersWorker(); return FieldsmithDone;
    case FieldsmithPadCSVFileForFixedLengthFields:
        if (step.list == nullptr)
            return FieldsmithNoColumnList;
        worker = padFixedWorker(step.length, step.padText, step.padLeft, std::make_shared<const ToDoList>(step.list));
        return FieldsmithDone;
    case FieldsmithCropCSVFileToSpecificRows:
    case FieldsmithCropCSVFileToSpecificColumns: {
        // Tested before the list is parsed, so a star settles the matter whatever else the list
        // holds.
        if (listHasStar(step.list))
            return kNothingToDo;
        auto list = std::make_shared<const ToDoList>(step.list);
        if (list->count == 0)
            return FieldsmithBadItemList;
        worker = step.transform == FieldsmithCropCSVFileToSpecificRows ? cropRowsWorker(std::move(list))
                                                                       : cropColumnsWorker(std::move(list));
        return FieldsmithDone;
    }
    // Only the transforms named above can be a step; any other value is refused.
    default: return FieldsmithBadItemList;
    }
}

// The step's arguments are judged before the paths, so a bad list is reported even when a path is
// empty.
int runStep(const char* in, const char* out, const FieldsmithStep& step)
{
    LineWorker worker;
    const int code = stepWorker(step, worker);
    // kNothingToDo stays internal: the caller gets FieldsmithDone, with neither file opened and no
    // output written.
    if (code == kNothingToDo)
        return FieldsmithDone;
    return code != FieldsmithDone ? code : transform(in, out, worker);
}

// The steps of a chain as one pipe: every line a step keeps goes on to the
// next step, which splits what it gets at LF as it would read its own file
// written by the step before; the last step's lines leave in text mode.
class StepChain
{
public:
    // `m_pending` gets one buffer per worker. Its size comes from the member `m_workers`, as the
    // parameter has already been moved from, so `m_workers` must stay declared first.
    StepChain(std::vector<LineWorker> workers, FieldsmithTextSink sink, void* context)
        : m_workers(std::move(workers))
        , m_pending(m_workers.size())
        , m_sink(sink)
        , m_context(context)
    {}

    // feed() and runLine() call each other, one level deeper per step, so a finished line passes
    // through all later steps before the next one is taken. Text without a LF waits in the step's
    // buffer: if a step passes on "\"a" and then "b\"\n", the next step sees the single line
    // "\"ab\"\n".
    void feed(std::size_t stage, std::string_view text)
    {
        if (stage == m_workers.size()) {
            emit(text);
            return;
        }
        std::string& pending = m_pending[stage];
        for (;;) {
            const std::size_t lf = text.find('\n');
            if (lf == std::string_view::npos) {
                pending.append(text);
                return;
            }
            pending.append(text.substr(0, lf + 1));
            text.remove_prefix(lf + 1);
            runLine(stage);
        }
    }

    // The last line of each step, when it has no LF, then what is left out.
    void finish()
    {
        // The order matters: the last line of one step may add to the waiting text of the next,
        // which is run only afterwards.
        for (std::size_t stage = 0; stage < m_workers.size(); ++stage)
            if (!m_pending[stage].empty())
                runLine(stage);
        flush();
    }

    // The step whose worker was started last, which is how a caught exception is traced to a step.
    std::size_t stage() const { return m_stage; }

private:
    void runLine(std::size_t stage)
    {
        std::string line;
        // The text is taken out before the worker runs, so the step's buffer is empty for the next
        // line.
        line.swap(m_pending[stage]);
        // Set before the worker is called, so that it already names this step if the worker
        // throws.
        m_stage = stage;
        if (m_workers[stage](line))
            feed(stage + 1, line);
        // The buffer goes back, emptied, to keep its storage.
        line.clear();
        m_pending[stage].swap(line);
    }

    void emit(std::string_view text)
    {
        for (;;) {
            const std::size_t lf = text.find('\n');
            if (lf == std::string_view::npos) {
                m_out.append(text);
                break;
            }
            m_out.append(text.substr(0, lf));
            m_out.append("\r\n", 2);
            text.remove_prefix(lf + 1);
        }
        // The sink gets blocks of 65536 bytes or more, as text is added whole before the size is
        // tested; only the last block may be smaller.
        if (m_out.size() >= kSinkBlock)
            flush();
    }

    void flush()
    {
        // The sink is never called with an empty block. Without a sink the steps still run and
        // their result is dropped.
        if (!m_out.empty() && m_sink != nullptr)
            m_sink(m_context, m_out.data(), m_out.size());
        m_out.clear();
    }

    static constexpr std::size_t kSinkBlock = 1 << 16;
    std::vector<LineWorker> m_workers;
    std::vector<std::string> m_pending;
    FieldsmithTextSink m_sink;
    void* m_context;
    std::string m_out;
    std::size_t m_stage = 0;
};

} // namespace

// Workers for all steps are made first, then the input is opened, and only then is it decided
// which failure is reported. With no steps to run, the lines go straight to the sink with CRLF
// ends.
int transformFileSteps(const char* inFile, const FieldsmithStep* steps, int count, FieldsmithTextSink sink,
                       void* context, int* failedStep)
{
    // `failedStep` is set on every return, to -1 when no step is to blame.
    const auto answer = [failedStep](int code, int step) {
        if (failedStep != nullptr)
            *failedStep = step;
        return code;
    };
    // The exports run one after another: a step that reads nothing is
    // passed over; the first step that reads finds the file unreadable
    // before any later step refuses its arguments.
    std::vector<LineWorker> workers;
    std::vector<int> indexOf; // each worker's index among the steps
    int refused = -1;
    int refusal = FieldsmithDone;
    int firstReader = -1;
    for (int i = 0; i < count; ++i) {
        LineWorker worker;
        const int code = stepWorker(steps[i], worker);
        if (code == kNothingToDo)
            continue;
        if (code != FieldsmithDone) {
            refused = i;
            refusal = code;
            break;
        }
        if (firstReader < 0)
            firstReader = i;
        workers.push_back(std::move(worker));
        // Steps passed over get no worker, so the numbers drift apart: with a star crop as step 0
        // and a trim as step 1, worker 0 belongs to step 1.
        indexOf.push_back(i);
    }
    FileHandle input(openForReading(inFile));
    // With a trim as step 0 and a bad crop list as step 1, an unreadable file answers
    // FieldsmithCannotRead for step 0 and a readable one the refusal for step 1. If the bad list
    // comes first, its refusal is the answer either way.
    if (!input.isOpen() && firstReader >= 0 && (refused < 0 || firstReader < refused))
        return answer(FieldsmithCannotRead, firstReader);
    if (refused >= 0)
        return answer(refusal, refused);
    // Reached only when no step reads the file, so there is no step to name.
    if (!input.isOpen())
        return answer(FieldsmithCannotRead, -1);
    // Made outside the try block, so that the handler can still ask it for the stage.
    StepChain chain(std::move(workers), sink, context);
    try {
        TextReader reader(input.fd());
        std::string line;
        while (reader.readLine(line))
            chain.feed(0, line);
        // Blocks already handed to the sink cannot be taken back; text still waiting in the chain
        // is not sent.
        if (reader.failed())
            return answer(FieldsmithCannotRead, firstReader);
        chain.finish();
    } catch (const std::exception&) {
        const std::size_t stage = chain.stage();
        // The stage counts workers and is turned back into the caller's step index; with no
        // workers at all the answer is -1.
        return answer(FieldsmithCannotWrite, stage < indexOf.size() ? indexOf[stage] : -1);
    }
    return answer(FieldsmithDone, -1);
}

} // namespace fieldsmith

using namespace fieldsmith;

extern "C" {

int CSVFileChangeDelimitationChar(const char* inFile, const char* outFile, const char* newChar)
{
    const char replacement = firstChar(newChar);
    return transform(inFile, outFile, [replacement](std::string& line) {
        // Quotes are tracked within one line only: each call starts outside quotes.
        changeDelimiter(line.data(), line.size(), ',', replacement);
        return true;
    });
}

int TXTFileChangeDelimitationChar(const char* inFile, const char* outFile, const char* oldChar, const char* newChar)
{
    const char from = firstChar(oldChar);
    const char to = firstChar(newChar);
    return transform(inFile, outFile, [from, to](std::string& line) {
        changeDelimiter(line.data(), line.size(), from, to);
        return true;
    });
}

int EncaseEachFieldWithQuotes(const char* inFile, const char* outFile)
{
    return transform(inFile, outFile,
                     eachLineAnew([](std::string_view in, std::string& out) { quoteFields(in, out); }));
}

int PadCSVFileWithASpaces(const char* inFile, const char* outFile)
{
    return transform(inFile, outFile, padWithSpacesWorker());
}

int TrimCSVFile(const char* inFile, const char* outFile)
{
    return transform(inFile, outFile, trimWorker());
}

int RemoveEmptyLinesFromCSVFile(const char* inFile, const char* outFile)
{
    // Kept lines are written unchanged. A line such as ", ,\n" is dropped here, while
    // DeleteEmptyLinesFromTextFile keeps it.
    return transform(inFile, outFile, [](std::string& line) { return !isEmptyCsvLine(line); });
}

int RemoveControlCharactersFromFileInQuotesOnly(const char* inFile, const char* outFile)
{
    return transform(inFile, outFile, controlCharactersWorker());
}

int CropCSVFileToSpecificRows(const char* inFile, const char* outFile, const char* rows)
{
    return runStep(inFile, outFile, FieldsmithStep{FieldsmithCropCSVFileToSpecificRows, 0, nullptr, 0, rows});
}

int CropCSVFileToSpecificColumns(const char* inFile, const char* outFile, const char* columns)
{
    return runStep(inFile, outFile, FieldsmithStep{FieldsmithCropCSVFileToSpecificColumns, 0, nullptr, 0, columns});
}

int PadCSVFileForFixedLengthFields(const char* inFile, const char* outFile, int length, const char* padText,
                                   int padLeft, const char* columns)
{
    return runStep(inFile, outFile,
                   FieldsmithStep{FieldsmithPadCSVFileForFixedLengthFields, length, padText, padLeft, columns});
}

int DeleteEmptyLinesFromTextFile(const char* inFile, const char* outFile)
{
    return deleteEmptyLinesFromTextFile(inFile, outFile, RetryPolicy{});
}

int TransformCSVFileSteps(const char* inFile, const FieldsmithStep* steps, int count, FieldsmithTextSink sink,
                          void* context, int* failedStep)
{
    // Without steps the call still reads the file and hands its text to the sink.
    if (steps == nullptr)
        count = 0;
    return transformFileSteps(inFile, steps, count, sink, context, failedStep);
}

} // extern "C"
