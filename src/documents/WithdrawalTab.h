#pragma once
#include "common/CodeGridHost.h"
#include "common/CommandStateHost.h"
#include "common/MainWindowHost.h"
#include "common/ParticipantHost.h"
#include "documents/GroupTables.h"
#include "documents/VolumeSortPart.h"
#include "documents/Withdrawal.h"

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The tab "Вывод из оборота": the reason, the document, the price, the exporter and
// the buyer, the place of activity, and the rows that create the document file and
// send it to the operator. It shares the volume-sort mode with the shipment tab.
class TWithdrawalTab : public virtual TMainWindowHost,
                       public virtual TCodeGridHost,
                       public virtual TParticipantHost,
                       public virtual TCommandStateHost,
                       public virtual TVolumeSortPart
{
public:
    // Builds the tab as the next page of `pages`: the fields, and beside them a
    // column of the place of activity, the panel `sidePanel` builds on the page
    // (the marketplace reports), the volume-sort switch and the commands.
    void buildWithdrawalTab(QTabWidget* pages, const std::function<QWidget*(QWidget* page)>& sidePanel);
    // The group switch: the group's reasons, the volume-sort switch off.
    void applyWithdrawalGroup(const GroupTables::Layout& layout);
    // The place of activity by the kind of participant: an organisation has the KPP
    // beside a narrower FIAS list.
    void sizeWithdrawalPlace(bool organisation);

    // The reason sets the tab's fields: the kinds of document, the panels, the
    // place of activity.
    void cbPrichinaChange();
    // The volume-sort mode on (the group's volume-sort reasons, the shipment tab's
    // switch ticked, no withdrawal file) or off (the group switch puts the tab back).
    void cboxOSUClick();
    // "Преобразовать акт расхождения Lamoda": a discrepancy act into a text file
    // beside it.
    void Lamoda1Click();
    // The kind of document: the name panel for "Прочее", no number and date for the
    // kinds that need none.
    void cbVidDocChange();
    // The document number and the description are marked while they are empty (the
    // contract id until it has its 25 digits).
    void DocVivodChange();
    void eOpisanChange();
    // The contract id takes digits, backspace, copy and paste only.
    void eOpisanKeyPress(QChar& key);
    // One price for every code, or the prices of a column of the code grid.
    void ckbTabPriceClick();
    // The prices of a marketplace report (column 8) in rubles (0) or kopecks (1).
    void rgPriceClick(int unit);
    // The importer country sets the exporter INN's length; an INN of another length
    // goes when the length changes, never when the same country is applied again.
    void cbOKSMChange();
    // The withdrawal price keeps two decimals.
    void edPriceWBExit();
    // The checks before the document is sent or written: the tab's values that passed
    // them, or nothing when it may not be. The document is built from these values,
    // never from the fields again, which stay the user's to change while a question is
    // open.
    std::optional<Withdrawal::Fields> CheckVivod();
    // The document number and date hold what a marketplace report put there: the
    // report locks them, and they go when it leaves the grid.
    bool withdrawalFromReport() const;
    // The report has left the grid (cleared, or codes that are no report loaded): the
    // date goes back to today and the tab takes its reason's own layout, as when the
    // user picks the reason: the kinds, the price, the place of activity. Nothing the
    // report put into fields the user could not see stays to be sent.
    void withdrawalReportLeft();
    // "Отправить в ГИС МТ": check, confirm, build and send, keep the settings.
    void sbVivodClick();
    // "Создать файл вывода из оборота": check, ask for the name, write, keep the settings.
    void sbVivodXmlClick();
    // The reason, the kind, the cross-border country and exporter, and for the sales
    // the place of activity.
    void SaveVivodParams(const Withdrawal::Fields& f);

    // The place of activity: fetched from the operator into the fields (false when
    // the operator could not be asked or refused: that has been told), emptied, and
    // read from the settings; the document tabs implement them.
    virtual bool bbMyModClick() = 0;
    virtual void ClearModFields() = 0;
    virtual void ReadModIni() = 0;

    QWidget* tsReceipt = nullptr;
    QComboBox* cbPrichina = nullptr;
    QWidget* pVivod = nullptr;
    QLabel* lbVidDoc = nullptr;
    QComboBox* cbVidDoc = nullptr;
    QLabel* lbDateReceipt = nullptr;
    QDateEdit* DateReceipt = nullptr;
    QWidget* pDtNm = nullptr;
    QLineEdit* DocVivod = nullptr;
    QDateEdit* DateSpisan = nullptr;
    QLineEdit* edPriceWB = nullptr;
    QCheckBox* ckbTabPrice = nullptr;
    QComboBox* cbPriceKol = nullptr;
    QWidget* pContry = nullptr;
    QComboBox* cbOKSM = nullptr;
    QLineEdit* edINNexp = nullptr;
    QLineEdit* edNameDoc = nullptr;
    QLineEdit* edPokINN = nullptr;
    QLineEdit* edPokName = nullptr;
    QWidget* pPok = nullptr;
    QWidget* pFiasAdr = nullptr;
    QComboBox* acbFiasReceipt = nullptr;
    QWidget* pKpp = nullptr;
    QComboBox* acbKppReceipt = nullptr;
    QComboBox* acbAdresReceipt = nullptr;
    QPushButton* bbMyMod = nullptr;
    QPushButton* bbAddMod = nullptr;
    QWidget* pOpisan = nullptr;
    QLabel* lOpisan = nullptr;
    QLineEdit* eOpisan = nullptr;
    QWidget* pNameDocVivod = nullptr;
    QWidget* pDopVivod = nullptr;
    QWidget* pDopKKT = nullptr;
    QPushButton* sbVivodXml = nullptr;
    QPushButton* sbVivod = nullptr;
    // The marketplace panel's code of the report row clicked last (set by the main
    // window, whose marketplace part owns the field).
    QLineEdit* cisWB = nullptr;
    // The menu item of the act conversion (created in the main window's file menu).
    QAction* Lamoda1 = nullptr;

protected:
    void enableWithdrawalFile(bool enabled) override;

private:
    // The tab's values, the code grid's codes (with the chosen price column) and the
    // volume-sort grid's rows while the mode is on.
    Withdrawal::Fields withdrawalFields() const;
    std::vector<Withdrawal::Row> withdrawalRows(const Withdrawal::Fields& f) const;
    std::vector<Withdrawal::QuantityRow> quantityRows() const;
};
