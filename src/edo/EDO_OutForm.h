#pragma once
#include "common/Suggestions.h"
#include "edo/UpdDocument.h"
#include "platform/Form.h"

#include <QStringList>

#include <array>

#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;
class TPartyLabel;

namespace platform {
class StringGrid;
}

// "УПД на отгрузку по ЭДО": the outgoing UPD window. Its openers set the source key
// edEDO_id and the status edEdoStatus (and Shoes::DataText for an XML source) and show
// it modally; the show handler loads the source into the header, parties and the
// table of goods sgEDO, where the user edits lines, prices and VAT rates.
class TEDO_OutForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TEDO_OutForm(QWidget* parent = nullptr);

    // Sizes the rate combo over the grid, dates the basis today, resets the sort count.
    void FormCreate();
    // Loads the source named by edEDO_id.
    void FormShow() override;
    // Takes the main window's place and size, enables the controls by source, status
    // and buyer, reads the party cards and fills a party without address from its INN.
    void FormActivate() override;

    // ---- header and party handlers
    void cbFormatSFChange();
    void cbVidDocChange();
    void rgWClick();
    void cbReasonVibSelect();
    void Label21DblClick();
    void MyAdrStrClick();
    void edEdoKeyUp();
    void edSellerAdresKeyUp();
    void edClientAdresKeyUp();
    // Opens the map service on the coordinates of the label clicked.
    void lbGeoBClick(TPartyLabel* label);
    void sbIdEdoClick();
    void sbIdEdoBClick();
    void sbPriceClick();
    void SpeedButton1Click();

    // ---- counterparties
    // Fill the buyer or the seller from its INN: the suggestion service, then the EDO id
    // when none is held. False when the service's answer could not be read (the user
    // has been told; the fill stopped there).
    bool bbInfoClientClick();
    bool bbInfoSellerClick();
    // The check before a UPD is built: both EDO ids, the addresses, the seller's OGRNIP,
    // a name on every line, the OZON ids; writes both party cards. True when the UPD
    // may be built; otherwise the user has been told and the offending edit focused.
    bool CheckParties();
    // Writes the buyer's card, then the seller's, into the sections of their INNs.
    void WritePartyCards();
    // Reads the card of the seller or the buyer into its controls.
    void ReadPartyCard(bool buyer);
    // The control of a party field by its name (edClient, lbGeoB, ...); null for none.
    QWidget* partyControl(const QString& name) const;

    // ---- the table of goods
    // Empties every cell: no fixed rows or columns, one row, no grid lines.
    void ClearTabEDO_OUT();
    // The column's width: its widest text + the grid line width + 4; -1 (hidden) when
    // every cell is empty.
    void AutoSizeEDOGridColumn(platform::StringGrid* grid, int col);
    // Sizes the columns, titles the shown ones, and fixes the title row and the
    // number column once the table holds lines.
    void TitleSgEDO();
    // Raises narrower (or hidden) columns to their minimum widths.
    void MinGridColumn(platform::StringGrid* grid);
    // Recomputes price, cost, VAT and total of one line (row from 1).
    void PereshetNDS(int row);
    // Fills the empty costs and sums the document into the totals.
    void CalkSumm();

    // The lines of the table (rows 1 on) and their replacement (the title row kept).
    std::vector<UpdLine> lines() const;
    void setLines(const std::vector<UpdLine>& lines);

    // The window's data as the UPD writers take it, and a read UPD into the window.
    UpdDocument document() const;
    void setDocument(const UpdDocument& doc);

    // The UPD of the window's data in format 5.01 or 5.03: its file name and text. An
    // empty text means the writer refused the document; the user has been told why.
    void TextXmlEdo(UpdDocument& doc, QString& FileName, QString& Text);
    void TextXmlEdo503(UpdDocument& doc, QString& FileName, QString& Text);

    // ---- saving and sending
    // The OZON buyer's EDO id, the lines without codes and the lines whose code count
    // differs from the quantity; true when the user may go on with the codes as they are.
    bool CheckKizQuantity();
    // "Сохранить УПД в xml": the checks, the signer, the UPD written to a file.
    void sbSaveDocClick();
    // "Подписать УПД": the checks, the signer and the upload of a new UPD (as a draft,
    // or signed); a document EDO lite holds is signed and sent at once.
    void sbSignOUTClick();
    // "Просмотр pdf": the print form of the document EDO lite holds, opened.
    void sbViewPdfClick();
    // "Просмотр кодов": the document's codes into the main window's code grid; for
    // OZON's ready UPD under check (xmlOZ_OK) the status check and the notice of the
    // codes that cannot stay, the key emptied and the window closed when the user
    // cancels the UPD.
    void sbSkanEDOClick();

    // ---- grid handlers
    void sgEDOClick();
    void sgEDODblClick();
    void sgEDOSelectCell(int col, int row);
    void cbNDSChange();
    void cbNDSExit();
    // A key typed into a cell: changed or cleared (swallowed) by the column's filter.
    void sgEDOKeyPress(QChar& key);
    void sgEDOExit();
    // The grid reports the text of the cell being edited.
    void sgEDOSetEditText(int col, int row, const QString& value);
    // A click on a title: the name column sorts.
    void sgEDOMouseUp(int col);
    // "Редактировать": the GTIN description editor on the line's GTIN, then the store
    // read back into the line.
    void N1Click();

    // Header (pNameSF).
    QWidget* pNameSF = nullptr;
    QLabel* Label21 = nullptr; // "Формат:"
    QLineEdit* edNamberSF = nullptr;
    QDateEdit* dpDateSF = nullptr;
    QComboBox* cbVidDoc = nullptr;
    QComboBox* cbOborot = nullptr;
    QComboBox* cbFormatSF = nullptr;

    // Seller.
    QLineEdit* edSellerINN = nullptr;
    QLabel* lbSellerKPP = nullptr;
    QLineEdit* edSellerKPP = nullptr;
    QLineEdit* edSeller = nullptr;
    QLineEdit* edSellerAdres = nullptr;
    QCheckBox* MyAdrStr = nullptr;
    QLineEdit* edEdo = nullptr;
    QPushButton* sbIdEdo = nullptr;
    QPushButton* bbInfoSeller = nullptr;
    TPartyLabel* lbStatus = nullptr;
    TPartyLabel* lbGeo = nullptr;
    // "Продавец" (hidden).
    QGroupBox* gbSeller = nullptr;
    QLineEdit *edSurname = nullptr, *edName = nullptr, *edPatronymic = nullptr, *edOGRN = nullptr,
              *edPost = nullptr;
    QLineEdit *edIndex = nullptr, *edRegionKod = nullptr, *edRegion = nullptr, *edRayon = nullptr,
              *edGorod = nullptr, *edPunkt = nullptr, *edUlica = nullptr, *edDom = nullptr, *edKorp = nullptr,
              *edKvart = nullptr, *edCountry = nullptr;
    QLineEdit *edSurnameP = nullptr, *edNameP = nullptr, *edPatronymicP = nullptr;

    // Buyer.
    QLineEdit* edClientINN = nullptr;
    QLabel* lbClientKPP = nullptr;
    QLineEdit* edClientKPP = nullptr;
    QLineEdit* edClient = nullptr;
    QLineEdit* edClientAdres = nullptr;
    QCheckBox* KlientAdrStr = nullptr;
    QLineEdit* edEdoB = nullptr;
    QPushButton* sbIdEdoB = nullptr;
    QPushButton* bbInfoClient = nullptr;
    TPartyLabel* lbStatusB = nullptr;
    TPartyLabel* lbGeoB = nullptr;
    // "Контур (Диадок)" (0), "Тензор (СБИС)" (1), "Произвольно" (2).
    QGroupBox* rgW = nullptr;
    QButtonGroup* rgWItems = nullptr;
    // "Покупатель" (hidden).
    QGroupBox* gbBuyer = nullptr;
    QLineEdit *edSurnameB = nullptr, *edNameB = nullptr, *edPatronymicB = nullptr;
    QLineEdit *edIndexB = nullptr, *edRegionKodB = nullptr, *edRegionB = nullptr, *edRayonB = nullptr,
              *edGorodB = nullptr, *edPunktB = nullptr, *edUlicaB = nullptr, *edDomB = nullptr,
              *edKorpB = nullptr, *edKvartB = nullptr, *edCountryB = nullptr;

    // Source and state (hidden).
    QLineEdit* edEDO_id = nullptr;
    QLineEdit* edEdoStatus = nullptr;
    QLineEdit *edVersUPD = nullptr, *edGuid = nullptr;
    QLineEdit *edNameUpdFile = nullptr, *edEdoFile = nullptr, *edEdoBFile = nullptr, *edDateEdoFile = nullptr,
              *edUidEdoFile = nullptr, *edPriznakEdoFile = nullptr;
    QLineEdit *edSurnameFile = nullptr, *edNameFile = nullptr, *edPatronymicFile = nullptr;

    // Basis (pOsnovan).
    QWidget* pOsnovan = nullptr;
    QLineEdit* edNamedok = nullptr;
    QLineEdit* edNamberdok = nullptr;
    QDateEdit* dtpDateDok = nullptr;
    QLabel* lbReasonVib = nullptr;
    QComboBox* cbReasonVib = nullptr;

    // Flags (hidden): VAT included, a volume-sort shipment, whole packages of an act,
    // names from a Wildberries act.
    QCheckBox* cbNdsVkl = nullptr;
    QCheckBox* cbOsu = nullptr;
    QCheckBox* cbMono = nullptr;
    QCheckBox* cbNameWB = nullptr;

    // Totals.
    QLineEdit* edSummAll = nullptr;
    QLineEdit* edSummNDS = nullptr;
    QLineEdit* edPos = nullptr;
    QLineEdit* edKM = nullptr;
    QLineEdit* edSummNoNds = nullptr;

    // Table of goods, the rate combo laid over column 7 and the line menu.
    platform::StringGrid* sgEDO = nullptr;
    QComboBox* cbNDS = nullptr;
    QMenu* ppEDO = nullptr;
    QAction* N1 = nullptr;

    // Bottom buttons.
    QPushButton* sbSignOUT = nullptr;
    QPushButton* sbSaveDoc = nullptr;
    QWidget* pPdf = nullptr;
    QPushButton* sbViewPdf = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QWidget* pSkan = nullptr;
    QPushButton* sbSkanEDO = nullptr;
    QComboBox* cbVidEDO = nullptr;
    QWidget* pPrice = nullptr;
    QPushButton* sbPrice = nullptr;

protected:
    // After the show and activation handlers: the parties without an address filled
    // from their INNs.
    void showEvent(QShowEvent* e) override;

private:
    void buildWindow();
    void connectHandlers();
    QVariant cellStyle(int col, int row, int role) const;
    bool marketKey(std::initializer_list<const char16_t*> keys) const;
    void loadCodeGrid();
    void loadXml();
    void loadHeld();
    void dropRefused();
    void showLines(std::vector<UpdLine> lines);
    void setLineMenu(bool attached);
    void closeLater();
    void kindSetting();
    void setMarketplaceOperator();
    void paintEdoId(QLineEdit* edit, bool missing);
    void connectPartyHandlers();
    // The parties without an address filled from their INNs (after the handler under
    // way, for the queued run): each INN once, one run at a time.
    void queuePartyLookUps();
    void lookUpParties();
    // The user changed a party's INN: the details shown are those of its card.
    void partyInnEdited(bool buyer);
    // Index false the seller, true the buyer: the INN whose details the window shows,
    // and the INN last looked up.
    std::array<QString, 2> m_detailsInn;
    std::array<QString, 2> m_lookedUpInn;
    bool m_lookUpQueued = false;
    bool m_lookingUp = false;
    bool m_fillsFromInn = false; // the parties come from the main window's INNs
    bool m_opened = false;       // the activation of this showing has filled the window
    void setSignerRow();
    void renumberIfSorted();
    bool fetchSellerEdoId();
    bool offerOzonCheck();
    bool confirmOzonLines();
    bool buildDocument(QString& fileName, QString& text, bool& ownWriter);
    void writeKinds();
    void nextDocNumber();
    bool uploadDocument();
    void signHeld();
    void storePrices();
    void checkOzonCodes();

    int m_gridLineWidth = 0;
};
extern TEDO_OutForm* EDO_OutForm;

namespace EDO_OUT {

// The UPD text the reader parses into the window.
inline QString EdoXmlText;
// Clicks on the title of the name column since the window was created: 1 ascending,
// 2 descending, alternately; not 0 means the lines were sorted.
inline int SortClicks = 0;
// The cell text the grid reported last from its cell editor.
inline QString LastEditText;

// The suggestion service's party lookup of an INN and address suggestion of a text,
// into the buyer's (buyer = true) or the seller's controls of the window. Hit: the
// controls were filled; NoHit: nothing changed; NoToken and BadXml: nothing changed
// and the user has been told.
Suggestions::Outcome DaDataParty(TEDO_OutForm& form, const QString& inn, bool buyer);
Suggestions::Outcome DaDataAdres(TEDO_OutForm& form, const QString& text, bool buyer);

} // namespace EDO_OUT
