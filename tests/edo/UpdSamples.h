#pragma once
#include "edo/UpdDocument.h"

#include <QString>

#include <memory>

// The documents of the UPD golden files, built as the outgoing window would fill them:
// a fixed clock and GUID, an organisation selling to an organisation, and each sample's
// own differences.
namespace updsamples {

using namespace Qt::StringLiterals;

inline const QString kGtin1 = u"04601234567890"_s;
inline const QString kGtin2 = u"04607654321098"_s;
inline const QString kCode1 = u"01"_s + kGtin1 + u"215AbCdEfGhIjKl"_s;
inline const QString kCode2 = u"01"_s + kGtin1 + u"216MnOpQrStUvWx"_s;
inline const QString kCode3 = u"01"_s + kGtin2 + u"217ZyXwVuTsRqPo"_s;
// A transport package whose digits hold kGtin1: it belongs to its own line only.
inline const QString kSscc = u"104601234567890123"_s;
inline const QString kCode20 = u"12345678901234567890"_s;

inline UpdLine line(const QStringList& cells)
{
    UpdLine l;
    for (int i = 0; i < cells.size() && i < kUpdColumns; ++i)
        l[size_t(i)] = cells[i];
    return l;
}

struct Sample
{
    UpdDocument doc;
    std::unique_ptr<UpdCodeList> codes = std::make_unique<UpdCodeList>();

    Sample()
    {
        doc.codes = codes.get();
        doc.now = [] { return QDateTime(QDate(2026, 3, 6), QTime(9, 7, 5)); };
        doc.newGuid = [] { return u"{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}"_s; };
        doc.edNamberSF = u"УПД-17"_s;
        doc.dpDateSF = QDate(2026, 3, 5);
        doc.edEdo = u"2LT-a1b2c3"_s;
        doc.edEdoB = u"2BM-7736207543-01"_s;

        UpdParty& s = doc.seller;
        s.inn = u"7707083893"_s;
        s.kpp = u"770701001"_s;
        s.name = u"ООО \"Ромашка\""_s;
        s.address = u"125009, г. Москва, ул. Тверская, д. 1"_s;
        s.index = u"125009"_s;
        s.regionKod = u"77"_s;
        s.gorod = u"Москва"_s;
        s.ulica = u"Тверская"_s;
        s.dom = u"1"_s;

        UpdParty& b = doc.buyer;
        b.inn = u"7736207543"_s;
        b.kpp = u"773601001"_s;
        b.name = u"АО \"Покупатель\""_s;
        b.address = u"Московская обл., г. Химки, ул. Ленина, д. 5"_s;
        b.addressAsLine = true;

        doc.edNamberdok = u"15"_s;
        doc.dtpDateDok = QDate(2026, 3, 4);
        doc.edPost = u"Генеральный директор"_s;
        doc.edSurnameP = u"Иванов"_s;
        doc.edNameP = u"Иван"_s;
        doc.edPatronymicP = u"Иванович"_s;
    }

    void code(const QString& code, const QString& name = {}) { codes->rows.push_back({code, name}); }
};

} // namespace updsamples
