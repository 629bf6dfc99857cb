#!/usr/bin/env python3
"""The write gate: no product source writes, replaces, renames, truncates or
removes a file except through the platform's write modules (the safe save
and its siblings in platform/core). Scans every .c/.cpp/.h outside tests/,
bench/, tools/ and build folders for the raw forms and fails listing each
one that allowed.txt (beside this script) does not name.

  writegate.py SOURCE_ROOT            scan the product
  writegate.py --planted SOURCE_ROOT  prove the scan: a copy of the product
                                      with each raw form planted in it must
                                      fail, and look-alikes must not

The scan reads the code as text, so it errs on the side of a hit: a write
mode named anywhere in a statement counts, even one kept in a variable."""
import fnmatch
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SKIPPED_FOLDERS = {"tests", "bench", "tools", ".git"}
SOURCE_ENDINGS = (".c", ".cpp", ".h")

# A call of one of these plain functions, unqualified or as ::name / std::name.
CALLS = ["rename", "renameat", "renameat2", "unlink", "unlinkat", "remove", "truncate", "ftruncate", "creat"]
# What a QFile or QDir does to the file system, as a member or a static call.
QT_FILE_OPS = ["remove", "rename", "copy", "link", "resize", "moveToTrash", "removeRecursively"]
QT_FILE_TYPES = ["QFile", "QDir", "QFileDevice", "QSaveFile", "QTemporaryFile"]
# Streams that read or write memory or a process, not a file.
IN_MEMORY = re.compile(r"\b(?:QBuffer|QTextStream|QDataStream|QProcess|QLocalSocket|QTcpSocket)\b")

PATTERNS = {
    # name: (regex, what it finds)
    "fopen-write": (re.compile(r"\b(?:f|fre)open(?:64)?\s*\(\s*[^;]*?,\s*(?P<mode>\"[^\"]*\"|[A-Za-z_][\w:.>-]*(?:\(\))?)"
                               r"\s*[,)]"), "fopen for writing (or with a mode in a variable)"),
    "ofstream": (re.compile(r"(?<![\w])(?:std::)?(?:basic_)?w?(?:ofstream|fstream)\b"), "a C++ output file stream"),
    "qt-write-mode": (re.compile(r"\b(?:QIODevice|QIODeviceBase|QFile|QFileDevice|QSaveFile)::"
                                 r"(?:WriteOnly|Append|ReadWrite|Truncate|NewOnly)\b"),
                      "a Qt file opened for writing"),
    "QSaveFile": (re.compile(r"\bQSaveFile\b"), "QSaveFile"),
    "open-write-flag": (re.compile(r"\bO_(?:WRONLY|RDWR|CREAT|TRUNC|APPEND)\b"), "open() for writing"),
    "call": (re.compile(r"(?:(?<![\w:.>~])|(?<![\w])(?:std)?::)(?P<name>" + "|".join(CALLS) + r")\s*\((?P<args>[^;]*)"),
             "a raw rename, remove, unlink or truncate"),
    "qt-static": (re.compile(r"\b(?:" + "|".join(QT_FILE_TYPES) + r")::(?:" + "|".join(QT_FILE_OPS) + r")\s*\("),
                  "QFile/QDir remove, rename, copy or resize"),
    "qt-temporary": (re.compile(r"\b(?:" + "|".join(QT_FILE_TYPES) + r")\s*\([^;]*?\)\s*\.\s*(?:"
                                + "|".join(QT_FILE_OPS) + r")\s*\("), "QFile/QDir remove, rename, copy or resize"),
    "qt-member": (None, "QFile/QDir remove, rename, copy or resize"),
    "trash": (re.compile(r"(?:\.|->)\s*moveToTrash\s*\("), "a raw move to the trash"),
    "filesystem": (re.compile(r"\b(?:std::)?(?:filesystem|fs)::(?:remove|remove_all|rename|copy|copy_file|resize_file)\b"),
                   "std::filesystem remove, rename, copy or resize"),
}

DECLARATION = re.compile(r"\b(?:void|bool|int|auto|static|inline|virtual|qint64|short|long|QString)\s*[*&]?\s*$")


def strip_comments(text):
    """The text with comments blanked (line breaks kept) and, in a second
    copy, string and character literals emptied too."""
    code, bare = [], []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            code.append(" " * (j - i))
            bare.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            blank = re.sub(r"[^\n]", " ", text[i:j])
            code.append(blank)
            bare.append(blank)
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i)
            delimiter = text[i + 2:open_paren]
            j = text.find(")" + delimiter + '"', open_paren)
            j = n if j < 0 else j + len(delimiter) + 2
            code.append(text[i:j])
            bare.append('""' + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            code.append(text[i:j])
            bare.append(c + " " * max(0, j - i - 2) + (c if j - i >= 2 else ""))
            i = j
        else:
            code.append(c)
            bare.append(c)
            i += 1
    return "".join(code), "".join(bare)


def statement_around(text, at):
    start = max(text.rfind(";", 0, at), text.rfind("{", 0, at), text.rfind("}", 0, at)) + 1
    end = text.find(";", at)
    return text[start:end if end >= 0 else len(text)]


def declared_names(bare):
    """Functions a file declares with one of the call names: calls of its own
    members, not of the C library."""
    names = set()
    for name in CALLS:
        if re.search(r"\b(?:void|bool|int|auto|qint64)\s+(?:\w+::)?" + name + r"\s*\(", bare):
            names.add(name)
    return names


def qt_variables(bare):
    types = "|".join(QT_FILE_TYPES)
    return set(re.findall(r"\b(?:" + types + r")\s*[&*]?\s+(\w+)\s*[({;=,)]", bare))


def scan_text(text, own_names=frozenset()):
    """[(line, pattern, excerpt)] for one file's text."""
    code, bare = strip_comments(text)
    hits = []

    def hit(pattern, at):
        line = bare.count("\n", 0, at) + 1
        excerpt = code.splitlines()[line - 1].strip() if code.splitlines() else ""
        hits.append((line, pattern, excerpt[:120]))

    for m in PATTERNS["fopen-write"][0].finditer(code):
        mode = m.group("mode")
        if not mode.startswith('"') or re.search(r"[wa+]", mode):
            hit("fopen-write", m.start())
    for name in ("ofstream", "QSaveFile", "open-write-flag", "qt-static", "qt-temporary", "trash", "filesystem"):
        for m in PATTERNS[name][0].finditer(bare):
            hit(name, m.start())
    memory = set(re.findall(IN_MEMORY.pattern + r"\s*[&*]?\s+(\w+)", bare))
    for m in PATTERNS["qt-write-mode"][0].finditer(bare):
        statement = statement_around(bare, m.start())
        opened = re.search(r"(\w+)\s*(?:\.|->)\s*open\s*\(", statement)
        if not IN_MEMORY.search(statement) and not (opened and opened.group(1) in memory):
            hit("qt-write-mode", m.start())
    for m in PATTERNS["call"][0].finditer(bare):
        name = m.group("name")
        qualified = bare[max(0, m.start("name") - 2):m.start("name")] == "::"
        if not qualified and (name in own_names or DECLARATION.search(bare[max(0, m.start() - 40):m.start()])):
            continue
        if name == "remove" and re.match(r"\s*[^,;]*begin\s*\(", m.group("args")):
            continue  # the algorithm std::remove(first, last, value)
        hit("call:" + name, m.start("name"))
    variables = qt_variables(bare)
    if variables:
        member = re.compile(r"\b(?:" + "|".join(sorted(variables)) + r")\s*(?:\.|->)\s*(?:"
                            + "|".join(QT_FILE_OPS) + r")\s*\(")
        for m in member.finditer(bare):
            hit("qt-member", m.start())
    for m in re.finditer(r"(?:\.|->)\s*remove\s*\(\s*\)", bare):
        if not any(h[0] == bare.count("\n", 0, m.start()) + 1 and h[1] == "qt-member" for h in hits):
            hit("qt-member", m.start())
    return sorted(set(hits))


def product_files(root):
    for folder, subfolders, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        if relative == ".":
            subfolders[:] = [s for s in subfolders if s not in SKIPPED_FOLDERS and not s.startswith("build")]
        subfolders[:] = [s for s in subfolders if not s.startswith(".")]
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root).replace(os.sep, "/")


def read_allowed(path):
    """[(path glob, pattern glob, reason)], one 'path | pattern | reason' a
    line; the pattern may end in '~ text' that the line must hold."""
    allowed = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = [p.strip() for p in line.split("|")]
            if len(parts) != 3 or not all(parts):
                raise SystemExit(f"{path}:{number}: expected 'path | pattern | reason': {line}")
            allowed.append(tuple(parts))
    return allowed


def allows(path, pattern, relative, found, excerpt):
    """An entry's path and pattern globs; "pattern ~ text" also needs the
    text on the line, so a new raw write in the same file is not let by."""
    pattern, _, text = pattern.partition(" ~ ")
    return (fnmatch.fnmatchcase(relative, path) and fnmatch.fnmatchcase(found, pattern.strip())
            and text.strip() in excerpt)


def scan_tree(root, allowed, only=None):
    """[(path, line, pattern, excerpt)] not allowed, and the allowed entries
    that matched nothing; only names the files to scan (all when None)."""
    found, used = [], set()
    files = list(product_files(root)) if only is None else list(only)

    def read(relative):
        with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as f:
            return f.read()

    texts = {relative: read(relative) for relative in files}
    for relative in files:
        own = set()
        stem = os.path.splitext(relative)[0]
        for ending in SOURCE_ENDINGS:
            sibling = stem + ending
            if sibling in texts:
                own |= declared_names(strip_comments(texts[sibling])[1])
            elif os.path.isfile(os.path.join(root, sibling)):
                own |= declared_names(strip_comments(read(sibling))[1])
        for line, pattern, excerpt in scan_text(texts[relative], own):
            rule = next((i for i, (p, k, _) in enumerate(allowed) if allows(p, k, relative, pattern, excerpt)), None)
            if rule is None:
                found.append((relative, line, pattern, excerpt))
            else:
                used.add(rule)
    unused = [allowed[i] for i in range(len(allowed)) if i not in used]
    return found, unused


def report(root, allowed_path):
    found, unused = scan_tree(root, read_allowed(allowed_path))
    for relative, line, pattern, excerpt in found:
        print(f"{relative}:{line}: raw write ({pattern}): {excerpt}")
    for p, k, reason in unused:
        print(f"allowed.txt names nothing any more: {p} | {k} | {reason}")
    if found:
        print(f"{len(found)} raw writes outside the write modules (platform/core/safesave*, scratchfiles*): "
              "use platform::safesave or platform::scratch, or name the exception in allowed.txt with its reason")
    return 1 if found or unused else 0


# Each raw form, as product code would hold it, and the pattern that must
# report it.
PLANTED = [
    ('std::FILE* f = std::fopen(path, "w");', "fopen-write"),
    ('FILE* f = fopen(path.c_str(), "ab");', "fopen-write"),
    ('FILE* f = fopen(name, "r+");', "fopen-write"),
    ("FILE* f = fopen(name, mode);", "fopen-write"),
    ('std::ofstream out(path);', "ofstream"),
    ('std::fstream io(path, std::ios::in | std::ios::out);', "ofstream"),
    ("QFile f(path); f.open(QIODevice::WriteOnly);", "qt-write-mode"),
    ("file.open(QIODevice::Append | QIODevice::Text);", "qt-write-mode"),
    ("const auto mode = writing ? QIODevice::ReadWrite : QIODevice::ReadOnly; file.open(mode);", "qt-write-mode"),
    ("file.open(QFile::WriteOnly | QFile::Truncate);", "qt-write-mode"),
    ("QSaveFile out(path);", "QSaveFile"),
    ("int fd = ::open(path, O_WRONLY | O_TRUNC);", "open-write-flag"),
    ("int fd = open(path, O_RDWR);", "open-write-flag"),
    ("const int flags = O_CREAT | O_EXCL; int fd = ::open(path, flags, 0600);", "open-write-flag"),
    ("int fd = ::creat(path, 0644);", "call:creat"),
    ("::rename(from, to);", "call:rename"),
    ("std::rename(from.c_str(), to.c_str());", "call:rename"),
    ("rename(from, to);", "call:rename"),
    ("::unlink(path);", "call:unlink"),
    ("unlinkat(dirfd, name, 0);", "call:unlinkat"),
    ("std::remove(path.c_str());", "call:remove"),
    ("remove(path);", "call:remove"),
    ("::truncate(path, 0);", "call:truncate"),
    ("ftruncate(fd, 0);", "call:ftruncate"),
    ("QFile::remove(path);", "qt-static"),
    ("QFile::rename(from, to);", "qt-static"),
    ("QFile::copy(from, to);", "qt-static"),
    ("QFile(path).remove();", "qt-temporary"),
    ("QDir(folder).removeRecursively();", "qt-temporary"),
    ("QDir dir(folder); dir.remove(name);", "qt-member"),
    ("QDir here; here.rename(a, b);", "qt-member"),
    ("QFile file(path); file.resize(0);", "qt-member"),
    ("file.remove();", "qt-member"),
    ("QFile::moveToTrash(path);", "qt-static"),
    ("QFile f(path); f.moveToTrash();", "trash"),
    ("std::filesystem::remove_all(folder);", "filesystem"),
    ("fs::rename(a, b);", "filesystem"),
]

# What only looks like a raw write, and must pass.
LOOK_ALIKES = [
    'QString text = name; text.remove(QLatin1Char(\'"\'));',
    "list.remove(3); hash.remove(key);",
    "names.erase(std::remove(names.begin(), names.end(), name), names.end());",
    "bytes.truncate(10); text.truncate(n);",
    "platform::safesave::removeFile(path); platform::safesave::renameFile(a, b);",
    "platform::safesave::moveToTrash(path); platform::scratch::removeFile(path);",
    '// ::unlink(path) and rename() are done by the safe save; fopen(p, "w") is not.',
    '/* QFile::remove(path); std::ofstream out; */',
    'const char* help = "QFile::remove(path) or ::unlink(path) with O_WRONLY";',
    'std::FILE* in = std::fopen(path, "rb"); std::FILE* e = fopen(path, "re");',
    "QFile file(path); file.open(QIODevice::ReadOnly);",
    "QBuffer buffer(&bytes); buffer.open(QIODevice::WriteOnly);",
    "QTextStream stream(&text, QIODevice::WriteOnly);",
    "int fd = ::open(path, O_RDONLY | O_CLOEXEC);",
    "std::ifstream in(path);",
]


def planted(root):
    """Copies the product's sources, plants each raw form into a product
    file (outside platform/core and in it) and checks that the scan fails
    naming it; the look-alikes must add nothing."""
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        clone = os.path.join(work, "clone")
        for relative in product_files(root):
            target = os.path.join(clone, relative)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(os.path.join(root, relative), target)
        allowed = read_allowed(os.path.join(HERE, "allowed.txt"))
        hosts = ["kestrane/app/modbatch.cpp", "platform/core/ini.cpp", "platform/office/officeprocess.cpp"]

        def scan_with(host, code):
            """The scan's hits on the planted lines."""
            path = os.path.join(clone, host)
            with open(path, encoding="utf-8") as f:
                original = f.read()
            try:
                with open(path, "a", encoding="utf-8") as f:
                    f.write("\nstatic void plantedForTheScan()\n{\n    " + code + "\n}\n")
                first = original.count("\n") + 1
                return [k for p, line, k, _ in scan_tree(clone, allowed, [host])[0] if line > first]
            finally:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(original)

        for host in hosts:
            for code, pattern in PLANTED:
                new = scan_with(host, code)
                if pattern not in new:
                    print(f"NOT CAUGHT in {host} ({pattern} expected): {code}  -> {new}")
                    failures += 1
            for code in LOOK_ALIKES:
                new = scan_with(host, code)
                if new:
                    print(f"FALSE HIT in {host}: {code}  -> {new}")
                    failures += 1
        # The script itself, run as ctest runs it, fails on a planted write.
        host = os.path.join(clone, hosts[0])
        with open(host, "a", encoding="utf-8") as f:
            f.write('\nstatic void plantedForTheScan()\n{\n    ::unlink("x");\n}\n')
        run = subprocess.run([sys.executable, os.path.abspath(__file__), clone], capture_output=True, text=True)
        if run.returncode == 0 or f"{hosts[0]}:" not in run.stdout:
            print("the scan of a clone with a planted ::unlink passed:\n" + run.stdout)
            failures += 1
    print(f"{len(PLANTED)} raw forms and {len(LOOK_ALIKES)} look-alikes in {len(hosts)} files: "
          f"{failures} wrong")
    return 1 if failures else 0


def main():
    args = sys.argv[1:]
    if args[:1] == ["--planted"]:
        return planted(os.path.abspath(args[1]))
    return report(os.path.abspath(args[0]), os.path.join(HERE, "allowed.txt"))


if __name__ == "__main__":
    sys.exit(main())
