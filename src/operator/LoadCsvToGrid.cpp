#include "operator/LoadCsvToGrid.h"

#include "operator/SessionHelpers.h"
#include "platform/Cp1251.h"
#include "platform/DelimitedText.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace SUZ_Unit {

void LoadCsvToGrid(platform::StringGrid& sgZakaz, const QString& fileName)
{
    // An unload is a table of codes: beyond what an unpacked archive entry may hold
    // it is no unload, and reading it whole would only exhaust memory.
    constexpr qint64 kMaxUnloadBytes = qint64(1) << 30;
    QFile file(fileName);
    QByteArray data;
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxUnloadBytes)
        data = file.read(kMaxUnloadBytes);
    if (!file.isOpen() || file.size() > kMaxUnloadBytes || file.error() != QFileDevice::NoError) {
        platform::prompt().showMessage(u"Не удалось прочитать данные из файла"_s);
        return;
    }
    platform::utf16ToUtf8(data);
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);

    // Lines end with CR LF, LF or CR; a final line break starts no further line.
    QList<QByteArrayView> lines;
    const char* p = data.constData();
    const char* const end = p + data.size();
    while (p < end) {
        const char* e = p;
        while (e < end && *e != '\n' && *e != '\r')
            ++e;
        lines << QByteArrayView(p, e - p);
        p = (e < end && *e == '\r' && e + 1 < end && e[1] == '\n') ? e + 2 : e + 1;
    }

    sgZakaz.beginUpdate();
    sgZakaz.setRowCount(int(lines.size()));
    sgZakaz.setColCount(50);
    for (int r = 0; r < int(lines.size()); ++r) {
        platform::SetDelimitedRow(sgZakaz, r, u","_s + QString::fromUtf8(lines[r]), u',');
    }
    if (lines.isEmpty())
        sgZakaz.setRows(0, {});
    for (int r = 1; r < sgZakaz.RowCount(); ++r)
        sgZakaz.setCells(0, r, QString::number(r));
    sgZakaz.endUpdate();
    for (int c = 0; c < sgZakaz.ColCount(); ++c)
        AutoSizeZakazGridColumn(sgZakaz, c);
}

} // namespace SUZ_Unit
