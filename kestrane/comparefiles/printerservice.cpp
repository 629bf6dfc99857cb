/*
 * Lists the user's CUPS destinations and reads or switches the default among them. Each call
 * fetches the list afresh into a Dests, works on that copy and frees it on return, so no list is
 * kept between calls. Printers are matched by the text destName builds.
 */
#include "kestrane/comparefiles/printerservice.h"

#include <cups/cups.h>

namespace {

// An instance is part of the name: "laser" with instance "draft" gives "laser/draft".
QString destName(const cups_dest_t& dest)
{
    QString name = QString::fromUtf8(dest.name);
    if (dest.instance)
        name += QLatin1Char('/') + QString::fromUtf8(dest.instance);
    return name;
}

class Dests
{
public:
    Dests() { m_count = cupsGetDests2(CUPS_HTTP_DEFAULT, &m_dests); }
    ~Dests() { cupsFreeDests(m_count, m_dests); }
    Dests(const Dests&) = delete;
    Dests& operator=(const Dests&) = delete;
    int count() const { return m_count; }
    cups_dest_t& at(int i) { return m_dests[i]; }
    int save() { return cupsSetDests2(CUPS_HTTP_DEFAULT, m_count, m_dests); }

private:
    int m_count = 0;
    cups_dest_t* m_dests = nullptr;
};

} // namespace

QStringList CupsPrinterService::printerNames()
{
    Dests dests;
    QStringList names;
    for (int i = 0; i < dests.count(); ++i)
        names << destName(dests.at(i));
    return names;
}

QString CupsPrinterService::defaultPrinter()
{
    Dests dests;
    for (int i = 0; i < dests.count(); ++i) {
        if (dests.at(i).is_default)
            return destName(dests.at(i));
    }
    return QString();
}

bool CupsPrinterService::setDefaultPrinter(const QString& name)
{
    Dests dests;
    // An empty name counts as found: the loop then clears every default flag and the list is saved
    // with none.
    bool found = name.isEmpty();
    for (int i = 0; i < dests.count(); ++i) {
        const bool chosen = destName(dests.at(i)) == name;
        dests.at(i).is_default = chosen ? 1 : 0;
        found = found || chosen;
    }
    if (!found || dests.count() == 0)
        return false;
    return dests.save() == 0;
}
