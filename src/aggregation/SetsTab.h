#pragma once
#include "aggregation/Sets.h"
#include "common/CodeGridCommands.h"
#include "common/CodeGridHost.h"
#include "common/CommandStateHost.h"
#include "common/ParticipantHost.h"
#include "common/ProgressHost.h"

#include <QStringList>

class QAction;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;

// The tab "Наборы": set codes from the operator's files or an order download, their
// product cards from the national catalogue, unit codes assigned to them, the checks
// with the operator, the print list of sets and units, and the sets sent, saved as a
// file or a table, or dissolved. The work without the window is Sets.
class TSetsTab : public virtual TCodeGridHost,
                 public virtual TCodeGridCommands,
                 public virtual TParticipantHost,
                 public virtual TProgressHost,
                 public virtual TCommandStateHost
{
public:
    // Registers the sets' kind of the code grid, and empties it when it goes.
    TSetsTab();
    ~TSetsTab() override;

    // Builds the tab as the next page of `pages`.
    void buildSetsTab(QTabWidget* pages);
    // The group switch: the tab is hidden for the groups without sets.
    void applySetsGroup(bool hidden);

    void sbOpenKINClick();
    void sbCheckNaborClick();
    void sbNaborCodeClick();
    void sbCreateNaborClick();
    void sbSaveNaborXmlClick();
    void sbSaveNaborXlsxClick();
    void sbSaveGISClick();
    // Asks for a file name and writes the sets file.
    void SaveNaborXml();
    // Builds and sends the set aggregation document.
    void JsonNabor();
    void sgNaborClick();
    void N18Click();
    void nClearNaborClick();
    // Downloaded set codes (code lines with their tails) into sgNabor, the tab shown
    // and, with the operator token held, the sets checked.
    void showSetCodes(const QStringList& codeLines);

    QWidget* tsNabor = nullptr;
    QPushButton* sbOpenKIN = nullptr;
    QPushButton* sbCheckNabor = nullptr;
    QPushButton* sbNaborCode = nullptr;
    QPushButton* sbCreateNabor = nullptr;
    QPushButton* sbSaveNaborXml = nullptr;
    QPushButton* sbSaveNaborXlsx = nullptr;
    QPushButton* sbSaveGIS = nullptr;
    platform::StringGrid* sgNabor = nullptr;
    QMenu* pmNabor = nullptr;
    QAction* N18 = nullptr;
    QAction* nClearNabor = nullptr;

private:
    QVariant sgNaborDrawCell(int col, int row, int role) const;
    QList<Sets::Row> naborRows() const;
    void setNaborRows(const QList<Sets::Row>& rows);
    void fitNaborColumns();
    // The INN checks before the sets file and the document; false after the message.
    bool checkInn();
    // The checks of the unit codes with the operator; false when building must stop.
    bool checkUnitCodes();
    // The operator's judgement of the set codes, in batches; false when building must stop.
    bool checkSetCodes();
    // Saves lines into "Logs" under the name; the full path, or empty when it could
    // not be written, after the user was offered to save them elsewhere.
    QString saveLog(const QString& name, const QStringList& lines, const QString& what);
    void addLabelColumn();

    QTabWidget* m_pages = nullptr;
};

namespace Shoes {
// The national catalogue's card of a GTIN, asked with the operator token; the
// answer text, empty when no answer came.
QString GetNkProduct(const QString& gtin, const QString& token);
// Judges the operator's information on a batch of set codes; shows the reason and
// gives false when the sets may not be formed.
bool CheckNaborStatus(const QString& answer);
} // namespace Shoes
