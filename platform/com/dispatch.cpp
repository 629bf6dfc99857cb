// Late binding: calls by member name or dispatch id with variant
// arguments, over the Qt meta-object of a control.
//
// Members are called through the object's own qt_metacall so that an
// AutomationError thrown by a member unwinds only through moc-generated
// code and ours on its way back to the caller.
#include "platform/com/com.h"
#include "platform/com/parametertype.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include <vector>

namespace platform::com {

namespace {

const QString kDispIdPrefix = QStringLiteral("DispId:");

QString classNameOf(const QObject* obj)
{
    return QString::fromLatin1(obj->metaObject()->className());
}

// The public calls run this before they touch obj, so the helpers below use it without a test.
// dispIdOf and memberOfDispId accept a null object and do their own check.
void requireObject(const QObject* obj)
{
    if (!obj)
        throw AutomationError(ErrObjectNotSet, QStringLiteral("Object variable not set"));
}

// The members of QObject itself (deleteLater, objectName, ...) are not part
// of any control's dispatch interface.
std::vector<QMetaMethod> methodsNamed(const QMetaObject* mo, const QString& name)
{
    std::vector<QMetaMethod> found;
    const QByteArray utf8 = name.toUtf8();
    // A meta-object numbers inherited methods first, so starting at QObject's count skips exactly
    // its own. Signals and non-public slots are passed over below.
    for (int i = QObject::staticMetaObject.methodCount(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.access() != QMetaMethod::Public)
            continue;
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot)
            continue;
        if (qstricmp(m.name().constData(), utf8.constData()) == 0)
            found.push_back(m);
    }
    return found;
}

QMetaProperty propertyNamed(const QMetaObject* mo, const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    // The first match wins, so a base class's property is found before one of the same name in a
    // subclass. With no match the result is an invalid property, which callers must test for.
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (qstricmp(p.name(), utf8.constData()) == 0)
            return p;
    }
    return QMetaProperty();
}

bool isOutParameter(const QMetaMethod& m, int i)
{
    // Signatures are normalised, so "const T&" has already become "T"; a
    // reference left in the type name is a non-const one.
    return m.parameterTypeName(i).endsWith('&');
}

enum class Kind { Number, Text, Other };

// Bool counts as a number. The kinds only rank conversions in fitScore; they do not decide whether
// one is possible.
Kind kindOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: return Kind::Number;
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar: return Kind::Text;
    default: return Kind::Other;
    }
}

// How well args fit the parameters, for choosing among overloads of one
// arity: -1 when an argument cannot be converted; otherwise higher for
// exact types, then for a number passed to a number or text to text.
int fitScore(const QMetaMethod& m, const QVariantList& args)
{
    // With a double argument, an overload taking int scores 2 (number to number), one taking
    // QString scores 1 and one taking double scores 3. A method without parameters scores 0, which
    // still beats the -1 that invoke starts from.
    int score = 0;
    for (int i = 0; i < m.parameterCount(); ++i) {
        const QMetaType target = parameterType(m, i);
        const QVariant& arg = args.at(i);
        if (target.id() == QMetaType::QVariant || !arg.isValid() || arg.metaType() == target) {
            score += 3;
            continue;
        }
        // This compares types only, not values: text "abc" passes here for an int parameter and is
        // refused later, in coerce.
        if (!QMetaType::canConvert(arg.metaType(), target))
            return -1;
        const Kind kind = kindOf(target);
        score += (kind != Kind::Other && kind == kindOf(arg.metaType())) ? 2 : 1;
    }
    return score;
}

QString describeValue(const QVariant& v)
{
    if (!v.isValid())
        return QStringLiteral("(empty)");
    return QString::fromLatin1(v.typeName());
}

// Holds one argument in the parameter's own type so the member can take
// its address.
QVariant coerce(const QVariant& arg, QMetaType target, const QString& member, int index)
{
    // Tested first, so that an empty argument reaches a variant parameter still empty instead of
    // being replaced by a default value.
    if (target.id() == QMetaType::QVariant)
        return arg;
    if (!target.isValid())
        throw AutomationError(ErrTypeMismatch,
                              QStringLiteral("Type mismatch: parameter %1 of %2 has a type that cannot be passed")
                                  .arg(index + 1)
                                  .arg(member));
    if (!arg.isValid())
        return QVariant(target); // an empty argument is the type's default value
    if (arg.metaType() == target)
        return arg;
    // Converts a copy, because the error text below still needs the type of the original argument.
    QVariant converted = arg;
    if (!converted.convert(target))
        throw AutomationError(ErrTypeMismatch,
                              QStringLiteral("Type mismatch: parameter %1 of %2 expects %3, got %4")
                                  .arg(index + 1)
                                  .arg(member, QString::fromLatin1(target.name()), describeValue(arg)));
    return converted;
}

// A variant parameter needs the address of the QVariant itself, another type the address of the
// value inside it. data() detaches the holder first, so what a member writes there does not reach
// a variant that shared the value.
void* addressOf(QVariant& holder, QMetaType type)
{
    if (type.id() == QMetaType::QVariant)
        return &holder;
    return holder.data();
}

// Runs a meta-call, turning anything a member throws into AutomationError.
void metacall(QObject* obj, QMetaObject::Call call, int index, void** argv, const QString& member)
{
    try {
        obj->qt_metacall(call, index, argv);
    } catch (const AutomationError&) {
        // Caught ahead of std::exception, its base class, so that a member's own error number and
        // description get through unchanged.
        throw;
    } catch (const std::exception& e) {
        throw AutomationError(ErrAutomation,
                              QStringLiteral("Automation error in %1: %2").arg(member, QString::fromUtf8(e.what())));
    }
}

QVariant callMethod(QObject* obj, const QMetaMethod& m, QVariantList& args)
{
    const QString member = classNameOf(obj) + QLatin1Char('.') + QString::fromLatin1(m.name());
    const int count = m.parameterCount();
    // Sized once and not resized afterwards, because argv keeps addresses into these elements.
    // Slot 0 of argv is for the return value and the arguments follow: two parameters make three
    // entries.
    std::vector<QVariant> holders(count);
    std::vector<void*> argv(count + 1, nullptr);
    for (int i = 0; i < count; ++i) {
        const QMetaType type = parameterType(m, i);
        holders[i] = coerce(args.at(i), type, member, i);
        argv[i + 1] = addressOf(holders[i], type);
    }
    const QMetaType returnType = m.returnMetaType();
    QVariant result;
    // For a void method argv[0] stays null and the caller gets an invalid QVariant. A typed result
    // is default-constructed first, so that the member has a value to assign to.
    if (returnType.isValid() && returnType.id() != QMetaType::Void) {
        if (returnType.id() != QMetaType::QVariant)
            result = QVariant(returnType);
        argv[0] = addressOf(result, returnType);
    }
    // methodIndex() counts from the root of the class hierarchy, which is what qt_metacall expects
    // when it is called from the outermost class.
    metacall(obj, QMetaObject::InvokeMetaMethod, m.methodIndex(), argv.data(), member);
    // Reached only when the member did not throw, so a failed call leaves args as they were. A
    // value comes back in the parameter's type: text "5" passed to an int& parameter returns as an
    // int.
    for (int i = 0; i < count; ++i)
        if (isOutParameter(m, i))
            args[i] = holders[i];
    return result;
}

QVariant readProperty(QObject* obj, const QMetaProperty& p)
{
    const QString member = classNameOf(obj) + QLatin1Char('.') + QString::fromLatin1(p.name());
    if (!p.isReadable())
        throw AutomationError(ErrGetNotSupported, QStringLiteral("Property %1 is write-only").arg(member));
    const QMetaType type = p.metaType();
    QVariant value;
    // The getter's result is assigned into existing storage, so a typed value must be constructed
    // before its address is taken.
    if (type.id() != QMetaType::QVariant)
        value = QVariant(type);
    void* argv[] = {addressOf(value, type), nullptr};
    metacall(obj, QMetaObject::ReadProperty, p.propertyIndex(), argv, member);
    return value;
}

void writeProperty(QObject* obj, const QMetaProperty& p, const QVariant& value)
{
    const QString member = classNameOf(obj) + QLatin1Char('.') + QString::fromLatin1(p.name());
    if (!p.isWritable())
        throw AutomationError(ErrSetNotSupported, QStringLiteral("Property %1 is read-only").arg(member));
    const QMetaType type = p.metaType();
    // An empty value writes the default of the property's type. Index 0 makes a type mismatch read
    // as parameter 1 of the property.
    QVariant holder = coerce(value, type, member, 0);
    int status = -1;
    int flags = 0;
    // The same four entries Qt passes for a property write: the value's address, its variant, a
    // status and flags. The status is not looked at afterwards.
    void* argv[] = {addressOf(holder, type), &holder, &status, &flags};
    metacall(obj, QMetaObject::WriteProperty, p.propertyIndex(), argv, member);
}

QString memberOrThrow(const QObject* obj, int dispId)
{
    const QString member = memberOfDispId(obj, dispId);
    if (member.isEmpty())
        throw AutomationError(
            ErrNoSuchMember,
            QStringLiteral("Object %1 has no member with dispatch id %2").arg(classNameOf(obj)).arg(dispId));
    return member;
}

// Checks only that the property exists; whether it can be read or written is left to readProperty
// and writeProperty, which raise their own error numbers.
QMetaProperty propertyOrThrow(const QObject* obj, const QString& name)
{
    const QMetaProperty p = propertyNamed(obj->metaObject(), name);
    if (!p.isValid())
        throw AutomationError(ErrNoSuchMember,
                              QStringLiteral("Object %1 has no property %2").arg(classNameOf(obj), name));
    return p;
}

// Offers each dispatch id the class declares, as (member, id), until visit
// answers true; entries whose id is not a number are passed over. A
// subclass's declaration comes later in the list and wins, so the walk runs
// backwards.
template<typename Visit> void visitDispIds(const QObject* obj, Visit visit)
{
    const QMetaObject* mo = obj->metaObject();
    // The count includes the entries of base classes, so one walk covers the whole hierarchy.
    for (int i = mo->classInfoCount() - 1; i >= 0; --i) {
        const QMetaClassInfo info = mo->classInfo(i);
        const QString key = QString::fromUtf8(info.name());
        if (!key.startsWith(kDispIdPrefix))
            continue;
        bool ok = false;
        // Blanks around the number are allowed, but it must be decimal: "0x10" does not parse and
        // the entry is skipped.
        const int id = QByteArray(info.value()).trimmed().toInt(&ok);
        if (ok && visit(key.mid(kDispIdPrefix.size()), id))
            return;
    }
}

} // namespace

// Methods come first: a property is read only when no method has the name and no arguments were
// given. Among methods of the right parameter count the best fitScore wins.
QVariant invoke(QObject* obj, const QString& member, QVariantList& args)
{
    requireObject(obj);
    const std::vector<QMetaMethod> methods = methodsNamed(obj->metaObject(), member);
    const QMetaMethod* best = nullptr;
    int bestScore = -1;
    bool countMatched = false;
    for (const QMetaMethod& m : methods) {
        if (m.parameterCount() != args.size())
            continue;
        countMatched = true;
        const int score = fitScore(m, args);
        // Strictly greater, so on a tie the method listed first is kept, and one scored -1 is not
        // chosen. best points into methods, which must stay unchanged until the call.
        if (score > bestScore) {
            best = &m;
            bestScore = score;
        }
    }
    if (best)
        return callMethod(obj, *best, args);
    if (countMatched) {
        // Every overload of this arity rejects some argument; let the first
        // one name the parameter that does not fit.
        for (const QMetaMethod& m : methods)
            if (m.parameterCount() == args.size())
                return callMethod(obj, m, args);
    }
    const QMetaProperty p = propertyNamed(obj->metaObject(), member);
    if (methods.empty() && p.isValid() && args.isEmpty())
        return readProperty(obj, p);
    if (methods.empty() && !p.isValid())
        throw AutomationError(
            ErrNoSuchMember,
            QStringLiteral("Object %1 doesn't support property or method %2").arg(classNameOf(obj), member));
    // The name exists but not with this many arguments. Methods of one and two parameters called
    // with three give "takes 1 or 2, got 3"; a property adds 0, since reading it takes none.
    QStringList counts;
    for (const QMetaMethod& m : methods)
        counts << QString::number(m.parameterCount());
    if (p.isValid())
        counts << QStringLiteral("0");
    counts.removeDuplicates();
    throw AutomationError(ErrWrongArguments, QStringLiteral("Wrong number of arguments: %1.%2 takes %3, got %4")
                                                 .arg(classNameOf(obj), member, counts.join(QStringLiteral(" or ")))
                                                 .arg(args.size()));
}

QVariant invoke(QObject* obj, const QString& member, const QVariantList& args)
{
    // Out-parameter values land in this copy and are dropped. Being non-const, the copy also
    // selects the other overload; passing args on directly would call this function again.
    QVariantList copy = args;
    return invoke(obj, member, copy);
}

QVariant invokeById(QObject* obj, int dispId, QVariantList& args)
{
    requireObject(obj);
    // The id only supplies a name, and the rest is a call by name, so overload choice and property
    // reads work as in invoke. An id declared for a member that does not exist fails there with
    // ErrNoSuchMember.
    return invoke(obj, memberOrThrow(obj, dispId), args);
}

QVariant invokeById(QObject* obj, int dispId, const QVariantList& args)
{
    QVariantList copy = args;
    return invokeById(obj, dispId, copy);
}

QVariant getProperty(QObject* obj, const QString& name)
{
    requireObject(obj);
    return readProperty(obj, propertyOrThrow(obj, name));
}

void setProperty(QObject* obj, const QString& name, const QVariant& value)
{
    requireObject(obj);
    writeProperty(obj, propertyOrThrow(obj, name), value);
}

QVariant getPropertyById(QObject* obj, int dispId)
{
    requireObject(obj);
    // Looks among properties only: an id that belongs to a method throws ErrNoSuchMember here,
    // while invokeById would call it.
    return getProperty(obj, memberOrThrow(obj, dispId));
}

void setPropertyById(QObject* obj, int dispId, const QVariant& value)
{
    requireObject(obj);
    setProperty(obj, memberOrThrow(obj, dispId), value);
}

int dispIdOf(const QObject* obj, const QString& member)
{
    if (!obj)
        return -1;
    int found = -1;
    // The walk stops at the first match from the end of the list, so a subclass can give an
    // inherited member a new id.
    visitDispIds(obj, [&](const QString& name, int id) {
        if (name.compare(member, Qt::CaseInsensitive) != 0)
            return false;
        found = id;
        return true;
    });
    return found;
}

QString memberOfDispId(const QObject* obj, int dispId)
{
    if (!obj)
        return QString();
    QString found;
    // If two members declare the same id, the later declaration answers. The name comes back as
    // spelled in the class info, which need not match the member's case, since the lookups by name
    // ignore it.
    visitDispIds(obj, [&](const QString& name, int id) {
        if (id != dispId)
            return false;
        found = name;
        return true;
    });
    return found;
}

} // namespace platform::com
