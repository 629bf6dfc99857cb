// A chain of transforms run in memory against the same exports run one
// after another through files: byte for byte the same text, over the step
// lists the spreadsheet preparation uses and over inputs with every kind of
// line end, quoted line breaks and missing last line ends; and the codes
// and failing step of a chain that cannot run.
#include "fieldsmith.h"
#include "scratchdir.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Receives the output of the chain; context is the std::string whose address the test passes.
// Appending keeps the text whole however many pieces it arrives in.
void appendTo(void* context, const char* bytes, size_t size)
{
    static_cast<std::string*>(context)->append(bytes, size);
}

// The export each step stands for, run from one file into another.
int runExport(const FieldsmithStep& s, const std::string& in, const std::string& out)
{
    // Each step uses only the fields its export takes. A transform without a case gives -99, which
    // throughFiles reports as a failure because it expects 0.
    switch (s.transform) {
    case FieldsmithTrimCSVFile: return TrimCSVFile(in.c_str(), out.c_str());
    case FieldsmithPadCSVFileWithASpaces: return PadCSVFileWithASpaces(in.c_str(), out.c_str());
    case FieldsmithPadCSVFileForFixedLengthFields:
        return PadCSVFileForFixedLengthFields(in.c_str(), out.c_str(), s.length, s.padText, s.padLeft, s.list);
    case FieldsmithRemoveControlCharacters: return RemoveControlCharactersFromFileInQuotesOnly(in.c_str(), out.c_str());
    case FieldsmithCropCSVFileToSpecificRows: return CropCSVFileToSpecificRows(in.c_str(), out.c_str(), s.list);
    case FieldsmithCropCSVFileToSpecificColumns: return CropCSVFileToSpecificColumns(in.c_str(), out.c_str(), s.list);
    default: return -99;
    }
}

// The fields are transform, length, pad text, pad-left flag and list; steps without options leave
// the rest zero or null.
const FieldsmithStep kTrim{FieldsmithTrimCSVFile, 0, nullptr, 0, nullptr};
const FieldsmithStep kSpaces{FieldsmithPadCSVFileWithASpaces, 0, nullptr, 0, nullptr};
const FieldsmithStep kControl{FieldsmithRemoveControlCharacters, 0, nullptr, 0, nullptr};

// The step stores the pointers it is given, so the column list and pad text must outlive it; the
// callers pass literals.
FieldsmithStep fixed(int length, const char* columns = "*", const char* pad = " ", int left = 1)
{
    return {FieldsmithPadCSVFileForFixedLengthFields, length, pad, left, columns};
}
FieldsmithStep rows(const char* list)
{
    return {FieldsmithCropCSVFileToSpecificRows, 0, nullptr, 0, list};
}
FieldsmithStep columns(const char* list)
{
    return {FieldsmithCropCSVFileToSpecificColumns, 0, nullptr, 0, list};
}

// The literal with the control characters is split after \x02 because the b that follows is a hex
// digit and would be read as part of the escape. The inputs are plain C strings, so none can
// contain a null byte.
const char* const kInputs[] = {
    "",
    "a,b\n",
    " a ,bb,,\n c,d\n e,f\n",
    "a,b\r\nc,d\r\n",
    "no line end,at all",
    "\"quoted\nacross\r\nlines\",x\ny,\"z\tw\"\n",
    "lone\rcarriage,return\r\r\nafter\n",
    "\"open quote,never closed\nnext,line\n",
    "\n\n,,,\n  \n1,2,3,4,5\n",
    "\"a\x01\",\x02"
    "b,\"c\x1f\x7f\"\nlast,\"one\n",
    "x,y\n\r\n\r\r\nz\n",
};

// Each chain runs over each input, 12 times 11 combinations. Widths of 1, 25 and 1000 pad the same
// fields to very different lengths, "2,1" lists columns out of order, and the "*" crops are steps
// with nothing to do, at the end of a chain.
const std::vector<std::vector<FieldsmithStep>> kChains = {
    {kTrim},
    {kTrim, fixed(25), kControl},
    {kTrim, fixed(1), kControl},
    {kTrim, fixed(1000), kControl},
    {kTrim, kSpaces, kControl},
    {kTrim, fixed(3), kControl, rows("2-3")},
    {kTrim, fixed(3), kControl, rows("*")},
    {kTrim, kSpaces, kControl, columns("2,1")},
    {kTrim, fixed(4), kControl, rows("1,3-9"), columns("2-3")},
    {kTrim, kSpaces, kControl, rows("*"), columns("*")},
    {kControl, kTrim},
    {fixed(6, "2", "_", 0), columns("1"), kControl},
};

class TransformSteps : public ScratchDir
{
protected:
    // The steps' exports one after another, each writing the file the next
    // one reads; what the last one left.
    std::string throughFiles(const std::string& input, const std::vector<FieldsmithStep>& steps)
    {
        // current is the file the next step reads; it moves on only when a step has written its
        // output.
        std::string current = write("in.csv", input);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::string next = path("step" + std::to_string(i));
            // The same step names return for each combination within one test, so an old file left
            // here would pass for the output of a step that wrote nothing.
            std::remove(next.c_str());
            EXPECT_EQ(runExport(steps[i], current, next), 0);
            // A step with nothing to do writes nothing.
            if (exists(next))
                current = next;
        }
        return read(current);
    }
};

TEST_F(TransformSteps, ChainInMemoryLeavesTheBytesOfTheFileTransformsOneAfterAnother)
{
    for (const auto& chain : kChains) {
        for (const char* input : kInputs) {
            SCOPED_TRACE(::testing::Message() << chain.size() << " steps over \"" << input << '"');
            const std::string expected = throughFiles(input, chain);
            // A separate copy of the input, so the run in memory does not touch the files of the
            // other run.
            const std::string file = write("chain.csv", input);
            std::string got;
            // Neither -1 nor an index in these chains, so the check below shows that the call has
            // set it, to -1 on success.
            int failed = 7;
            EXPECT_EQ(TransformCSVFileSteps(file.c_str(), chain.data(), int(chain.size()), appendTo, &got, &failed), 0);
            EXPECT_EQ(got, expected);
            EXPECT_EQ(failed, -1);
            // The input is read, never written.
            EXPECT_EQ(read(file), std::string(input));
        }
    }
}

TEST_F(TransformSteps, ChainThatCannotRunAnswersTheCodeOfTheStepThatFails)
{
    const std::string file = write("in.csv", "a,b\n");
    const std::string missing = path("missing.csv");
    struct Case
    {
        const char* what;
        std::string in;
        std::vector<FieldsmithStep> steps;
        int code;
        // Index of the failing step, counted from 0.
        int step;
    };
    // The order of checks decides the answer. With a missing input and a bad row list in step 1,
    // step 0 fails first because it has to read. An empty column list in step 0 is refused before
    // any reading. A crop to every row does not read at all, so the step after it reports the
    // missing file.
    const Case cases[] = {
        {"unreadable input, read by the first step", missing, {kTrim, rows("x-")}, FieldsmithCannotRead, 0},
        {"unreadable input after a crop to every row", missing, {rows("*"), kTrim}, FieldsmithCannotRead, 1},
        {"bad row list", file, {kTrim, fixed(3), kControl, rows("x-")}, FieldsmithBadItemList, 3},
        {"bad column list before reading", missing, {columns(""), kTrim}, FieldsmithBadItemList, 0},
        {"no column list to pad", file, {kTrim, fixed(3, nullptr)}, FieldsmithNoColumnList, 1},
        {"unknown transform", file, {kTrim, FieldsmithStep{42, 0, nullptr, 0, nullptr}}, FieldsmithBadItemList, 1},
        {"a folder as input", m_dir.path().toStdString(), {kTrim}, FieldsmithCannotRead, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string got;
        int failed = 7;
        EXPECT_EQ(TransformCSVFileSteps(c.in.c_str(), c.steps.data(), int(c.steps.size()), appendTo, &got, &failed),
                  c.code);
        EXPECT_EQ(failed, c.step);
    }
    // The failed chains, too, must leave their input as it was.
    EXPECT_EQ(read(file), "a,b\n");
}

} // namespace
