#pragma once
#include <QString>
#include <QStringList>

// The derivation of a ten-digit code of heading 6403 (footwear with an upper of
// natural leather) from answers about the item, as a series of questions. Each
// answer withdraws the questions below it (back to their first answers), offers the
// next one and sets the code; the code is empty until the first answer.
class TnVedWizard
{
public:
    // The question rows, top to bottom.
    enum Row
    {
        Upper,
        Sport,
        ToeCap,
        Sole,
        Sandals,
        PlatformAnkle,
        Calf,
        Slippers,
        StrapsHeel,
        Gender,
        RowCount
    };

    // The soles, the one of natural leather third.
    static const QStringList& soles();
    static constexpr int kLeatherSole = 2;
    // The genders of the calf and gender questions; "Унисекс" only for a sole other
    // than natural leather.
    QStringList genders() const;

    bool offered(Row row) const { return m_offered[row]; }
    const QString& code() const { return m_code; }

    void setSport(bool on);
    void setSki(bool on);
    void setToeCap(bool on);
    void setSole(int sole);
    void setSandals(bool on);
    void setPlatform(bool on);
    void setAnkle(bool on);
    void setCalf(bool on);
    void setCalfGender(const QString& gender);
    void setSlippers(bool on);
    void setStraps(bool on);
    void setHeel(bool on);
    void setGender(const QString& gender);

    bool sport = true, ski = true, toeCap = true;
    int sole = kLeatherSole;
    bool sandals = true, platform = true, ankle = true, calf = true;
    QString calfGender = QStringLiteral("Детская");
    bool slippers = true, straps = true, heel = true;
    QString gender = QStringLiteral("Детская");

private:
    // Withdraws the rows below `row` with their first answers (the sole keeps its own).
    void resetBelow(Row row);
    void offer(Row row) { m_offered[row] = true; }
    // The code of the present answers.
    QString decide() const;

    bool m_offered[RowCount] = {true, true, false, false, false, false, false, false, false, false};
    QString m_code;
};
