// flatcall: calls a function that a flat library exports, with integer,
// double and UTF-8 string arguments, and prints the result and the
// out-values. The call goes through libffi, so any such signature works.
#include "platform/com/com.h"
#include "tools/common/toolprint.h"

#include <QCoreApplication>

#include <ffi.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

using namespace platform::com;
using tools::printLine;
using tools::quoted;

namespace {

const char kUsage[] = "usage: flatcall [--returns int|long|double|string|void] <library> <function> [arg]...\n"
                      "\n"
                      "The library is a name (\"Fieldsmith\" finds libFieldsmith.so in KESTRANE_LIBRARY_PATH,\n"
                      "beside flatcall, then on the loader path) or a path.\n"
                      "\n"
                      "Arguments:\n"
                      "  123  -5          int\n"
                      "  long:V           long (64-bit)\n"
                      "  double:V         double\n"
                      "  text  str:V      UTF-8 string (char*); str: forces text that looks like a number\n"
                      "  null             null pointer\n"
                      "  buf:N            out-buffer of N bytes (char*), zero-filled\n"
                      "  &int  &int:V     pointer to an int (initial V, default 0)\n"
                      "  &long &long:V    pointer to a long\n"
                      "\n"
                      "Prints  result = value  (default return type int; string prints the text the\n"
                      "returned char* points to), then  out[N] = value  for each buffer and pointer\n"
                      "argument (N counts from 1).\n"
                      "Exit status: 0 call made, 2 library or function missing, 1 bad command line.\n";

// One parsed argument together with the memory the call uses for it. parseArg fills kind and the
// matching value field; pointer is set later in main, because it may refer to this object's own i,
// l or bytes.
struct Arg
{
    enum Kind { Int, Long, Double, String, Null, Buffer, IntOut, LongOut } kind;
    int i = 0;
    long l = 0;
    double d = 0;
    // QByteArray keeps a terminating NUL behind its contents, so a string can be handed over as a
    // char* directly.
    QByteArray bytes; // string or buffer contents
    // libffi takes the address of each argument value, so a pointer argument needs a variable that
    // holds the pointer itself.
    void* pointer = nullptr;
};

// Writes 0 to out when the text is no number, so callers have to go by the returned flag.
bool parseLong(const QString& text, long* out)
{
    bool ok = false;
    *out = long(text.toLongLong(&ok));
    return ok;
}

// Answers false for an argument that cannot be parsed.
bool parseArg(const QString& word, Arg* arg)
{
    // Cuts by length alone; each caller has already matched the prefix, or knows from the word's
    // size that it is there.
    auto suffix = [&](const char* prefix) { return word.mid(qsizetype(std::strlen(prefix))); };
    bool ok = true;
    if (word.startsWith(QLatin1String("long:"))) {
        arg->kind = Arg::Long;
        ok = parseLong(suffix("long:"), &arg->l);
    } else if (word.startsWith(QLatin1String("double:"))) {
        arg->kind = Arg::Double;
        arg->d = suffix("double:").toDouble(&ok);
    } else if (word.startsWith(QLatin1String("str:"))) {
        arg->kind = Arg::String;
        arg->bytes = suffix("str:").toUtf8();
    } else if (word == QLatin1String("null")) {
        arg->kind = Arg::Null;
    } else if (word.startsWith(QLatin1String("buf:"))) {
        arg->kind = Arg::Buffer;
        const int size = suffix("buf:").toInt(&ok);
        // Checked before anything is allocated. The largest size accepted is 67108864 bytes.
        ok = ok && size > 0 && size <= 64 * 1024 * 1024;
        if (ok)
            arg->bytes = QByteArray(size, '\0');
    } else if (word == QLatin1String("&int") || word.startsWith(QLatin1String("&int:"))) {
        // The exact word or the word with a colon is required, so &integer falls through to a
        // plain string. The length test below tells the bare form, which keeps the initial 0, from
        // &int:5; a lone &int: is rejected because its number is empty.
        arg->kind = Arg::IntOut;
        if (word.size() > 4)
            arg->i = suffix("&int:").toInt(&ok);
    } else if (word == QLatin1String("&long") || word.startsWith(QLatin1String("&long:"))) {
        arg->kind = Arg::LongOut;
        if (word.size() > 5)
            ok = parseLong(suffix("&long:"), &arg->l);
    } else {
        // Without a prefix only int is recognised. A bare 1.5 or 3000000000 is passed as text, so
        // it needs double: or long: to go as a number.
        bool isInt = false;
        arg->i = word.toInt(&isInt);
        arg->kind = isInt ? Arg::Int : Arg::String;
        if (!isInt)
            arg->bytes = word.toUtf8();
    }
    return ok;
}

int usageError(const QString& message)
{
    std::fprintf(stderr, "flatcall: %s\n\n%s", message.toUtf8().constData(), kUsage);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList words = app.arguments().mid(1);
    QString returns = QStringLiteral("int");
    // Both options are recognised only as the first word. Words after the function name are
    // arguments, even if they begin with dashes.
    if (!words.isEmpty() && words.first() == QLatin1String("--help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!words.isEmpty() && words.first() == QLatin1String("--returns")) {
        words.removeFirst();
        if (words.isEmpty())
            return usageError(QStringLiteral("--returns needs a type"));
        returns = words.takeFirst();
        // The list has to match the return types handled below, where whatever is not named falls
        // back to int.
        static const QStringList known{QStringLiteral("int"), QStringLiteral("long"), QStringLiteral("double"),
                                       QStringLiteral("string"), QStringLiteral("void")};
        if (!known.contains(returns))
            return usageError(QStringLiteral("unknown return type \"%1\"").arg(returns));
    }
    if (words.size() < 2)
        return usageError(QStringLiteral("a library and a function are needed"));
    const QString libraryName = words.takeFirst();
    const QByteArray function = words.takeFirst().toUtf8();

    // A deque keeps every argument at a fixed address while values point in.
    std::deque<Arg> args;
    // All arguments are parsed before the library is touched, so a bad one ends the run with
    // status 1 and no call.
    for (const QString& word : words) {
        Arg arg{};
        if (!parseArg(word, &arg))
            return usageError(QStringLiteral("bad argument \"%1\"").arg(word));
        // Copying is harmless at this stage because pointer is still null; addresses are taken
        // only from the elements in the deque.
        args.push_back(arg);
    }

    // Declared outside the try block, so it still exists when the function is called and its
    // result is printed.
    FlatLibrary library(libraryName);
    QFunctionPointer fn = nullptr;
    try {
        fn = library.resolve<QFunctionPointer>(function.constData());
    } catch (const AutomationError& e) {
        std::fprintf(stderr, "flatcall: error %d: %s\n", e.number(), e.what());
        return 2;
    }

    // The two vectors run in parallel: entry n of types describes what entry n of values points
    // to, so each case below pushes to both.
    std::vector<ffi_type*> types;
    std::vector<void*> values;
    // By reference, since the addresses of the elements' fields are stored; those of a loop copy
    // would dangle.
    for (Arg& arg : args) {
        switch (arg.kind) {
        case Arg::Int:
            types.push_back(&ffi_type_sint);
            values.push_back(&arg.i);
            break;
        case Arg::Long:
            types.push_back(&ffi_type_slong);
            values.push_back(&arg.l);
            break;
        case Arg::Double:
            types.push_back(&ffi_type_double);
            values.push_back(&arg.d);
            break;
        case Arg::String:
        case Arg::Buffer:
            // On a non-const QByteArray data() detaches, so the function writes into this
            // argument's own bytes, which are printed afterwards.
            arg.pointer = arg.bytes.data();
            types.push_back(&ffi_type_pointer);
            values.push_back(&arg.pointer);
            break;
        case Arg::Null:
            arg.pointer = nullptr;
            types.push_back(&ffi_type_pointer);
            values.push_back(&arg.pointer);
            break;
        case Arg::IntOut:
            // Two levels are needed: values points to arg.pointer, which points to arg.i. The
            // function receives the address of arg.i, and what it writes there is what the out
            // line prints.
            arg.pointer = &arg.i;
            types.push_back(&ffi_type_pointer);
            values.push_back(&arg.pointer);
            break;
        case Arg::LongOut:
            arg.pointer = &arg.l;
            types.push_back(&ffi_type_pointer);
            values.push_back(&arg.pointer);
            break;
        }
    }

    ffi_type* returnType = &ffi_type_sint;
    if (returns == QLatin1String("long"))
        returnType = &ffi_type_slong;
    else if (returns == QLatin1String("double"))
        returnType = &ffi_type_double;
    else if (returns == QLatin1String("string"))
        returnType = &ffi_type_pointer;
    else if (returns == QLatin1String("void"))
        returnType = &ffi_type_void;

    // Keeps a pointer to the types array instead of a copy, so types has to stay unchanged until
    // ffi_call returns.
    ffi_cif cif;
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, unsigned(types.size()), returnType, types.data()) != FFI_OK) {
        std::fprintf(stderr, "flatcall: cannot prepare the call\n");
        return 1;
    }
    // Large enough for any of the return types; libffi widens small
    // integers to a full register.
    union
    {
        // Integer results arrive widened to this type. An int result of -5 fills the whole
        // register, and the cast to int below brings back -5.
        ffi_arg integer;
        double real;
        void* pointer;
    } result{};
    // The signature is known only from the command line: the argument words and --returns have to
    // match what the function really takes and returns.
    ffi_call(&cif, FFI_FN(fn), &result, values.data());

    // Reads the union member that belongs to the return type passed to libffi. With void no result
    // line is printed, and a null string prints as null without quotes, unlike the text "null".
    if (returns == QLatin1String("int"))
        printLine(QStringLiteral("result = %1").arg(int(result.integer)));
    else if (returns == QLatin1String("long"))
        printLine(QStringLiteral("result = %1").arg(long(result.integer)));
    else if (returns == QLatin1String("double"))
        printLine(QStringLiteral("result = %1").arg(result.real, 0, 'g', 15));
    else if (returns == QLatin1String("string"))
        printLine(QStringLiteral("result = %1")
                      .arg(result.pointer ? quoted(QString::fromUtf8(static_cast<const char*>(result.pointer)))
                                          : QStringLiteral("null")));

    // Counts all arguments, inputs included: with the arguments 5 buf:16 &int the out-values print
    // as out[2] and out[3].
    int n = 0;
    for (const Arg& arg : args) {
        ++n;
        // Reading through constData stops at the first NUL, so the unused, zero-filled rest of the
        // buffer is not printed.
        if (arg.kind == Arg::Buffer)
            printLine(QStringLiteral("out[%1] = %2").arg(n).arg(quoted(QString::fromUtf8(arg.bytes.constData()))));
        else if (arg.kind == Arg::IntOut)
            printLine(QStringLiteral("out[%1] = %2").arg(n).arg(arg.i));
        else if (arg.kind == Arg::LongOut)
            printLine(QStringLiteral("out[%1] = %2").arg(n).arg(arg.l));
    }
    // Status 0 means that the call was made, whatever value the function returned.
    return 0;
}
