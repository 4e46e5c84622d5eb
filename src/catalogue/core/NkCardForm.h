#pragma once
#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/NkCardAnswers.h"
#include "catalogue/core/NkProfile.h"
#include "catalogue/core/NkWorkbooks.h"
#include "common/GroupForms.h"
#include "platform/Form.h"
#include "platform/Prompt.h"

#include <QComboBox>
#include <QDate>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QSet>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTimeEdit;
class QFrame;

namespace platform {
class StringGrid;
}
namespace UpakUnit {
class PackagingTable;
}

// A list box that tells when its list is about to drop down, so the form can refill
// its items from a unit list first.
class NkDropDownBox : public QComboBox
{
    Q_OBJECT
public:
    explicit NkDropDownBox(QWidget* parent = nullptr) : QComboBox(parent) {}
    std::function<void()> onDropDown;
    void showPopup() override;
    // The list the box drops down, filled without showing it: a value read back into a
    // box is looked for in the list the user is offered there, not in whatever the box
    // holds until it first drops down. Any other box keeps its list.
    static void FillDropDownList(QComboBox* box);
};

// The card form of the national catalogue that every product group's form is: the
// window frame (header, pages, the card table and its panels), the settings tab, the
// form state, the table routines, the name composition, the TN VED group switch and
// the reference lists, all driven by the group's profile (NkProfile). A group's class
// derives from it, builds its own editors onto the pages and overrides only what its
// profile cannot say (the hooks below).
class TNkCardForm : public platform::TForm, public GroupForms::CardForm
{
    Q_OBJECT
public:
    // What the form reads of the main window; by default the main window's shared
    // controls (MainParts), empty while it does not exist.
    struct Host
    {
        std::function<QString()> inn;          // the participant INN edit's text
        std::function<QString()> groupCaption; // the product group's caption
        std::function<QString()> userName;
        std::function<QRect()> mainGeometry; // empty: the form keeps its own
        // Tints the INN edit $DDDDFF and gives it the focus.
        std::function<void()> markInnWrong;
        std::function<QString()> token; // the operator token
        // A detached signature of exactly these bytes with the participant's
        // certificate (the session window's); empty when none could be made.
        std::function<QString(const QByteArray&)> sign;
        // The texts of the group's TN VED picker tree, in tree order.
        std::function<QStringList()> tnvedNodes;
        // Offers names in the main window's producer and brand box.
        std::function<void(const QStringList&)> addProducers;
    };

    explicit TNkCardForm(NkProfile::Profile profile, QWidget* parent = nullptr);
    ~TNkCardForm() override;
    // A card form of a group that differs from the others by its profile alone: the
    // frame's editors laid out in the kit's own way.
    static std::unique_ptr<TNkCardForm> make(NkProfile::Profile profile, QWidget* parent = nullptr);

    const NkProfile::Profile& profile() const { return m_profile; }
    Host host;
    // A label's or tick box's text as a caption the form names a field by: without its
    // accelerator marks and its closing colon or asterisk.
    static QString plainCaption(QString text);

    // ---- the main window's calls (GroupForms::CardForm)
    void TitleSgKod() override;
    void TitleSUZGrid(platform::StringGrid& sgZakaz) override;
    bool ViewGtinNK(const QString& answer, bool allGroups, bool onlyPublished, QStringList& lines,
                    QStringList& gtins) override;
    void FormShow() override;
    bool NewTechKart(const QString& gtin) override;
    int ShowModal() override { return platform::TForm::ShowModal(); }
    // The main window's attribute fetch (NkAttributeFetch) into its code grid, in
    // portions of the participant's CountNK; the form's own table is not touched.
    void GetAllRekvizitGS() override;

    // ---- lifecycle
    void FormCreate();
    void FormActivate() override;
    void FormDestroy();
    void FormClose() override;

    // ---- the card table
    void ClearSgNk();
    void AutoSizeSgNK(int firstCol);
    // The titles of the working table, in the group's layout variant; a group may title
    // only some columns, or by what its editors hold.
    virtual void TitleSgNK();
    void TitleRekNK();
    void cbStatOtborSelect();
    void sbSearchClick();
    void cbContryClick();
    // Rewrites the selected working-table row from the editors.
    virtual void sbCorrectClick();

    // ---- texts and requests by the profile
    QString CardStatusText(const QString& word) const;
    QString CardStatusesText(const QString& text) const;
    QString CardStatusesList(const QString& text) const;
    QString KindToCategoryId(const QString& name) const;
    QString HttpResultText(int code) const;
    // The catalogue's new GTINs, with the form's apikey (ApiKeyGS) rather than a
    // fresh read of the settings. No answer: code 0 and an empty answer.
    NK_ALL::Answer GenerateGtin(int quantity) const;
    // A modal dialog centred on the main window; the button pressed.
    platform::ModalResult MessageDlgCenter(const QString& text, platform::MsgType type,
                                           platform::Buttons buttons) const;

    // ---- settings tab
    void sbSettingsGSClick();
    void cboxApiKeyClick();
    // A group with settings of its own beside the kit's extends these two.
    virtual void sbDefaultGSClick();
    virtual void sbSaveGSClick();
    void PageControl1Change();

    // ---- editors
    void UpdateMemo();
    // The own-name box ticked or unticked: the name memo follows it (ownNameUnlocks).
    void ckbMyClick();
    // The TN VED group chosen: its lists and panels; a group whose change differs (a
    // kind that keeps its lists, a mode that picks no code) says so over it.
    virtual void cbTnved_GChange();
    // The splitter between the editor and the table moved: the editor keeps its least
    // width, and the profile's editor boxes follow the group panel's width.
    void Splitter1Moved();
    // Categories, codes, kinds, gender or age choices and, in mode "TK", the sample
    // values of the heading.
    void FillTnvedGroup(int group);
    // The same for a heading of the profile (null: the fallback lists, no codes).
    void fillHeading(const NkProfile::Heading* heading);
    // The unit list ListVid refilled with a vocabulary of the profile.
    void FillVid(const QString& listName);
    void ACcbVidDropDown();
    void ACcbColorDropDown();
    void ACcbVidSelect();
    void cbNotMandatClick();
    void cbNoSertClick();
    void edOtkPSelect();
    void pGruppMouseMove();
    void edTNVEDChange();
    // Whether a typed key reaches the TN VED box: the digits and backspace only.
    bool edTNVEDKeyPress(QChar key) const;
    void SpeedButton3Click();
    // Shows the panels of the chosen card type.
    void cbTovarGtinSelect();

    // ---- one card: check, add, load back, the table's rows
    bool CheckKartNK();
    // Adds the card of the editors as a new working-table row.
    virtual void sbSaveGtinClick();
    void sgNKClick();
    // A click at a cell: one in the title row (or a fixed column) sorts by its column.
    void sgNKMouseUp(int col, int row);
    void sbDelOneClick();
    void nDelKartClick();
    void cbClearNKClick();
    void DeleteARow(platform::StringGrid* grid, int row);
    void ClearKartNK();
    // Whether a typed key reaches the GTIN box: the digits and backspace only.
    bool acGtinBoxKeyPress(QChar key) const;
    // The GTIN box opened again (a group whose profile lets a double click do so).
    void acGtinBoxDblClick();
    // A new GTIN for the card in the editors; a group that answers a refusal its own way says so.
    virtual void sbGenerateGTINClick();
    void sbMyGtinClick();
    // The editors filled from the catalogue card of the GTIN box's code, when the code
    // has one of the group's lengths.
    void sbSearchGTINClick();

    // ---- checking and sending the tables and the one card
    // The working table's check before it is sent; a group with rules of its own says them.
    virtual bool CheckTabNK();
    bool CheckTabNabor();
    // Writes the GTINs of a generation answer into the rows that lack one.
    void FillDraftGtins(const QString& answer);
    void FillDraftGtinsNabor(const QString& answer);
    // Each posts its document and returns the message to show (empty: none).
    QString SaveModerationAll(int moderation);
    QString SaveSetCards(int moderation);
    QString SaveModerationOneDraft(const QString& goodId);
    QString SaveModerationDraft();
    QString SaveModerationOne(int moderation);
    // The one-card document of the card in the editors (the card-feed step); empty with
    // `refusal` saying why when it may not be built.
    QString editorsDocument(int moderation, QString& refusal, QStringList* unlisted = nullptr);
    // The working table's own columns: every column a layout, a row or the table's
    // document of the group names. A cell past them (a workbook's wider sheet) is no
    // cell of the table: neither shown, searched, written to a workbook nor sent.
    int tableColumns() const;
    // The card in the editors carried by the working-table row it was added to or
    // corrected from, so that the table's send loses nothing the editors held. What a
    // row carries lives beside the grid (carriedOf), never in a cell.
    void carryEditors(int row);
    void sbAllModerationClick();
    // "Сохранить все в черновиках"; a group whose drafts go unchecked says so.
    virtual void sbDraftAllClick();
    void sbSaveOneKardClick();
    // "Отправить одну карточку на модерацию"; a group that sends a card read from the
    // catalogue as the catalogue holds it says so.
    virtual void sbModerationOneClick();
    virtual void sbStatusFeedClick();
    void N2Click();
    // ---- the participant's cards from the catalogue and their publication
    void sbGetAllClick();
    void sbSignAllClick();
    // Signs and publishes the one card of the selected list row.
    void N4Click();
    // What the catalogue's answer to a signed upload says.
    QString signedMessage(const QString& answer) const;
    // The full attributes of the listed cards into a working table, appended to the
    // GTIN list file.
    void sbRekClick();
    // How an answer of the export read: empty, without cards to read, or read.
    enum class RekAnswer
    {
        Empty,
        Unreadable,
        Read
    };
    // The cards of an answer into their rows (found by the card id in column 6). It
    // tells nothing: the export tells every portion's fate in one message.
    RekAnswer ParseRekNK(const QString& answer);
    // A test of the catalogue's permit-document lookup: a sample declaration posted,
    // the answer only written to the exchange log. Its button stays hidden.
    virtual void SpeedButton1Click();
    // Appends the rows that carry a GTIN to the participant's GTIN list file; false
    // (with the reason shown) when the file could not be written whole.
    bool SaveRekTxt();

    // ---- the table-check tools
    // Tool "1": a client's order table into the working table, checked and merged.
    void sbCheckClick();
    // Tool "1" of the order style: false when the table was left as it was.
    bool orderTableTool();
    // Tool "2": the GTINs and card ids of the catalogue's cards into the rows of
    // their names.
    void sbPereborClick();
    void GetAllGoodsNK();

    // ---- a catalogue card into the editors
    // source 1: the participant's own card; any other: any card. True when loaded.
    bool GetOneTovarGS1(const QString& gtin, int source);
    void sgNKDblClick();
    void N1Click();
    // The fixed pauses of the exchanges (between GTIN portions, before a feed's
    // status); the kit's wait unless a test records them.
    std::function<void(int ms)> pause;

    // ---- the set editor
    void sbAddTovarNaborClick();
    void sbDelTovarNaborClick();
    void sbClearNaborClick();
    void nAddNaborClick();
    void sbSaveTabNaborClick();
    bool edKolNaborKeyPress(QChar key) const;
    void mmSostavNaborMouseUp();
    void mmSostavNaborExit();

    // ---- packaging levels (a group whose profile has the packaging table)
    // The table back to its empty state; the panel and the delete, clear and send
    // buttons hidden.
    void ClearSgUpak();
    // The packaging-level dialog on a new level, or on the chosen added or group level,
    // of a card read from the catalogue; nothing for a card without its good id.
    void sbAddUpacClick();
    void sgUpakDblClick();
    // Take out the chosen added level, or every added one; levels read from the
    // catalogue stay.
    void sbDelUpakClick();
    void nDelUpakClick();
    void sbClearUpakClick();
    // The added levels of the card to moderation as one feed.
    void sbUpakModerationClick();
    void sgUpakClick();
    void sgUpakExit();
    // The levels of a catalogue card into the table (its trade unit with the card's
    // name), and the table titled and shown.
    void LoadUpakLevels(const NkCardAnswers::Card& card);
    void ShowUpakPanel();

    // ---- workbooks
    bool LoadTemplateXlsx();
    void sbOpenXLSXClick();
    void sbSaveXlsxClick();

    // ---- form state
    QString ModeNK = QStringLiteral("AL");
    QString ApiKeyGS;
    int SearchRow = 0;
    bool FirstShow = true;
    int TotalNK = 0;
    // The unit lists (ListVid, ListColor, ...): the profile's lists named "List...",
    // made by the first showing, freed by FormDestroy.
    QHash<QString, QStringList> unitLists;
    // The entries an open list box offers while the user types (suggestFrom).
    QStringList suggestionsOf(const QComboBox* box) const;
    QStringList& unitList(const QString& name) { return unitLists[name]; }

protected:
    // The card check runs for the one card's moderation (a group words its questions so).
    bool checkingForModeration() const { return m_moderationCheck; }

    // The kit's own parts that reach its controls, and the kit's tests, which drive
    // the controls as the user would.
    friend class TNkTnVedPicker;
    friend class TestAnalogCard;
    friend class TestAntiseptic;
    friend class TestAntisepticSend;
    friend class TestAttributeFetchWindow;
    friend class TestBicycleForm;
    friend class TestBicycleList;
    friend class TestCardEditor;
    friend class TestCardKit;
    friend class TestCardList;
    friend class TestCardPublishWiring;
    friend class TestCardSend;
    friend class TestClothingGroups;
    friend class TestClothingWaves;
    friend class TestClothingWavesSend;
    friend class TestClothingWavesTools;
    friend class TestGadgetsForm;
    friend class TestCardGroups;
    friend class TestPerfumery;
    friend class TestPermitFill;
    friend class TestRadioForm;
    friend class TestShoesForm;
    friend class TestShoesPicker;
    friend class TestShoesWizard;
    friend class TestSoftdrinksCard;
    friend class TestSoftdrinksForm;
    friend class TestSoftdrinksPicker;
    friend class TestSoftdrinksSend;
    friend class TestSuzCatalogue;
    friend class TestTiresForm;
    friend class TestToysFluids;
    friend class TestToysFluidsPickers;
    friend class TestWheelchairsForm;
    friend class TestWheelchairsDocs;
    friend class TestWheelchairsMain;
    friend class TestWheelchairsTools;

    // ---- the frame: what a group's class lays out, shows and reads
    QLabel* pGruppNk = nullptr;
    QLabel* pINN = nullptr;
    QLabel* pNameUOT = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QScrollArea* pPages = nullptr;  // the editor pages' room, scrolled when the window is short
    QSplitter* Splitter1 = nullptr; // between the editor and the table, for the groups that have one
    QWidget* TabSheet1 = nullptr;   // "Обязательные реквизиты"
    QWidget* tsDop = nullptr;       // "Дополнительные реквизиты"
    QWidget* tsSettings = nullptr;
    platform::StringGrid* sgNK = nullptr;
    platform::StringGrid* sgNkShad = nullptr;
    QFrame* pErr = nullptr;
    QPlainTextEdit* mmErr = nullptr;
    QProgressBar* pb1 = nullptr;
    QLabel* lbItog = nullptr;
    QFrame* pSearsh = nullptr;
    QLineEdit* edSearch = nullptr;
    QPushButton* sbSearch = nullptr;
    QFrame* pStatNK = nullptr;
    QComboBox* cbStatOtbor = nullptr;
    QPushButton* cbClearNK = nullptr;
    QPushButton* sbDelOne = nullptr;
    QPushButton* sbSaveXlsx = nullptr;
    QPushButton* sbOpenXLSX = nullptr;
    QPushButton* sbRek = nullptr;
    QPushButton* SpeedButton1 = nullptr; // the permit lookup's test, hidden
    QPushButton* sbCheck = nullptr;      // tool "1"
    QPushButton* sbPerebor = nullptr;    // tool "2"
    QFrame* pModerat = nullptr;
    QFrame* pDraft = nullptr;
    QFrame* pSignAll = nullptr;
    QPushButton* sbSignAll = nullptr;
    QFrame* pSettings = nullptr;
    QPushButton* sbSettingsGS = nullptr;
    QPushButton* sbGetAll = nullptr;
    QComboBox* cbStatusNK = nullptr;
    QMenu* pmNK = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;
    QAction* N4 = nullptr;
    QAction* nDelKart = nullptr;
    QAction* nAddNabor = nullptr;

    // ---- settings tab
    QPlainTextEdit* mmSettings = nullptr;
    QCheckBox* cboxApiKey = nullptr;
    QLineEdit* edApiKey = nullptr;
    QDateEdit* dtpStartGS = nullptr;
    QDateEdit* dtpStopGS = nullptr;
    QTimeEdit* dtpStartTime = nullptr;
    QTimeEdit* dtpStopTime = nullptr;
    QSpinBox* udKolGs = nullptr; // with its read-only edit edKolGs
    QPushButton* sbSaveGS = nullptr;
    QPushButton* sbDefaultGS = nullptr;
    QPushButton* sbStatusFeed = nullptr;
    QLineEdit* edFeed = nullptr;
    QHash<QString, QCheckBox*> switches; // the name-part switches by control name
    // The name-part switches as they are stored: each key with "1" or "0".
    QList<std::pair<QString, QString>> switchValues() const;
    // A line under the name-part switches: a caption and its editor across the box,
    // for a text the group puts into the name beside the switches.
    void addNameLine(const QString& caption, QWidget* editor);

    // ---- the editor frame every group has
    QFrame* pGrupp = nullptr;
    QGroupBox* gbKart = nullptr; // the card group box
    QComboBox* cbTovarGtin = nullptr;
    QLabel* lbGtin = nullptr;
    QComboBox* acGtinBox = nullptr;
    QPlainTextEdit* mmNK = nullptr;
    QCheckBox* ckbMy = nullptr;
    QComboBox* ACcbBrand = nullptr;
    QComboBox* cbTnved_G = nullptr;
    QComboBox* edTNVED = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    NkDropDownBox* ACcbVid = nullptr;
    QLabel* lbMyVid = nullptr;
    QComboBox* ACcbVidMy = nullptr;
    NkDropDownBox* ACcbColor = nullptr;
    QComboBox* ACcbCountry = nullptr;
    QPushButton* cbContry = nullptr; // "Заполнить   "
    QComboBox* cbKategoriya = nullptr;
    QComboBox* cbStandart = nullptr;
    QCheckBox* cbNotMandat = nullptr;
    QGroupBox* gbPermit = nullptr;
    QCheckBox* cbNoSert = nullptr;
    QLabel* Label33 = nullptr;
    QComboBox* edOtkP = nullptr;
    QLabel* lbDS = nullptr;
    QLabel* lbSS = nullptr;
    QLineEdit* edSGR = nullptr;
    QLineEdit* edDS = nullptr;
    QDateEdit* tDS = nullptr;
    QLineEdit* edSS = nullptr;
    QDateEdit* tSS = nullptr;
    QLineEdit* edProduser = nullptr;
    QLineEdit* edImporter = nullptr;
    QLineEdit* edKodProd = nullptr;
    QLineEdit* edGoodId = nullptr;
    QFrame* pKnopki = nullptr;
    QPushButton* sbSaveGtin = nullptr;
    QPushButton* sbSaveOneKard = nullptr; // "Сохранить черновик одной карточки"
    QPushButton* sbModerationOne = nullptr; // "Отправить одну карточку на модерацию"
    QPushButton* sbDraftAll = nullptr;
    QPushButton* sbModeratAll = nullptr;
    QPushButton* sbGenerateGTIN = nullptr; // "Сгенерировать новый код товара      (ГТИН)"
    QPushButton* sbMyGtin = nullptr; // "Заполнить доступными "
    QPushButton* sbCorrect = nullptr;
    QFrame* pNabor = nullptr; // the set panel with sgNabor
    platform::StringGrid* sgNabor = nullptr;
    QLineEdit* edKolNabor = nullptr;         // the set's quantity
    QPlainTextEdit* mmSostavNabor = nullptr; // the set's composition
    QFrame* pSostavNabor = nullptr;          // the composition memo and the quantity
    QPushButton* sbAddTovarNabor = nullptr;
    QPushButton* sbDelTovarNabor = nullptr;
    QPushButton* sbClearNabor = nullptr;
    QPushButton* sbSaveTabNabor = nullptr;
    platform::StringGrid* sgTabNabor = nullptr; // hidden: the set template before writing
    QGroupBox* gbOptional = nullptr; // "Реквизиты, заполнение которых не обязательно"
    // The packaging levels' panel "Упаковки" (made for a group with the packaging table)
    QFrame* pUpac = nullptr;
    platform::StringGrid* sgUpak = nullptr; // 0 GTIN, 1 quantity, 2 level, 3 name, 4 contents, 5 "Новая"
    QPushButton* sbAddUpac = nullptr;
    QPushButton* sbDelUpak = nullptr;
    QPushButton* sbClearUpak = nullptr;
    QPushButton* sbUpakModeration = nullptr;
    QMenu* pmUpak = nullptr;
    QAction* nDelUpak = nullptr;

    // A control of the form by its name (the profile names controls); null when the
    // form has none of that name.
    QWidget* control(const QString& name) const;
    // The text a control shows: a list's current text, an edit's or memo's text, a
    // date as dd.mm.yyyy.
    QString textOf(const QString& name) const;
    // Whether the user can see the control where it stands: neither it nor a panel
    // around it is hidden or folded to no height. A page the tabs merely cover counts
    // as seen: the user reaches it by its tab.
    bool reachable(const QWidget* w) const;
    // Whether the user sees the control whatever the optional switch says: it stands,
    // reachable, on a page of the card other than the optional one. The switch holds
    // back no value the user chose there, on any road.
    bool inSightWithoutSwitch(const QString& name) const;
    // The optional cells of a working-table row that are written now: all of them while
    // the optional switch is ticked, else those of controls in sight without it.
    QList<NkProfile::Cell> optionalCellsNow() const;
    // Puts a value into a control: a fixed list chooses the item of that text (none
    // when it has none), an open list, edit or memo takes the text.
    void setTextOf(const QString& name, const QString& value);
    // An open list box offers its full list while the user types, filtered by the typed
    // text: the unit list `listName` its drop-down refills from, else the profile's list
    // of that name, else the items the box was made with.
    void suggestFromList(QComboBox* box, const QString& listName);
    // An open list box offers the entries of `source` that hold the typed text.
    void suggestFrom(QComboBox* box, std::function<QStringList()> source);
    // Every open list box of the pages that suggests nothing yet suggests from its list:
    // the unit or profile list of its own name, else its items.
    void suggestInEveryListBox();
    // The boxes whose value the catalogue takes from their list (the card check's
    // "listed") hold an entry of it: a text that is one but for letter case or Е for Ё
    // becomes that entry, any other is refused with the box's message.
    bool listedValuesChosen();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    // Asks the catalogue for `missing` GTINs and gives them to the rows that need one.
    bool generateTableGtins(int missing);
    // The table check's row steps: kinds, categories, code lengths and own kinds; the
    // permit numbers' dates.
    bool checkTableRows();
    bool checkPermitDates();
    // The table check's last step: counts the rows that need a GTIN (by default a row
    // of a kind that takes one and has none), asks whether to get them and gets them;
    // false when the user declines or getting them failed.
    bool askForMissingGtins(const std::function<bool(int row)>& needsOne = {});
    // After a sending that left a feed id: the hourglass, a pause of `ms`, the feed's status.
    void waitThenFeedStatus(int ms);

    // ---- what a group says in code
    // The layout variant of the working table now ("" the default one).
    virtual QString layoutVariant() const { return {}; }
    // The layout variant of a table filled from the catalogue's attributes (by its
    // rows rather than the editors).
    virtual QString rekVariant() const { return {}; }
    // Whether a working-table row is laid out as the table that the bulk feed, the
    // country fill and a correction with `row.tableCells` read; a group whose editor
    // adds its rows in a layout of its own says no for those.
    virtual bool rowInTableLayout(int row) const
    {
        Q_UNUSED(row);
        return true;
    }
    // The refusal of a working table holding a row that is not in the table layout
    // (the first such row selected); empty when every row is.
    QString tableLayoutRefusal();
    // The gender word for the kind (as composed) and the item of the group's gender
    // list; empty for none. The same for every heading: a table's names are composed
    // with it whatever heading the editors show.
    virtual QString genderWord(const QString& kind, int item) const;
    // The gender word tool "1" gives a client's row; the editor's by default.
    virtual QString toolGenderWord(const QString& kind, int item) const { return genderWord(kind, item); }
    // Whether the editor's gender box now lists genders (a heading may list ages
    // there, which take no gender word in the composed name).
    virtual bool editorListsGenders() const { return true; }
    // The heading's sample card into the editors (mode "TK" only).
    virtual void applySample(const NkProfile::Heading& heading);
    // The editors' layout for the heading chosen (null: none of the profile's).
    virtual void applyHeadingLayout(const NkProfile::Heading* heading);
    // Runs before the heading's lists are filled: the editors the heading's layout
    // resets (null: none of the profile's headings).
    virtual void beforeFillHeading(const NkProfile::Heading* heading);
    // Shows or collapses the rows a set card does without (article, size, ...).
    virtual void showUnitRows(bool shown);
    // A catalogue card's TN VED code was put into the code box: what the group's box
    // does when the user picks a code there (a box that follows its typed text does it
    // already).
    virtual void cardCodeLoaded() {}

    // Lays the pages out: a group builds its editors onto TabSheet1 and tsDop; the
    // kit's own layout holds the frame's editors only.
    virtual void buildPages();
    // Lays out the pages, connects the handlers and runs the creation handler; a
    // group's constructor calls it last, once its editors exist.
    void finishBuild();
    // Puts the kit's editors that the group's pages leave out of the first and the
    // optional page's layouts out of sight for good (after finishBuild, which lays the
    // pages out).
    void hideEditorsNotLaidOut();
    void writeTitles(const QString& layout, const QString& variant);

    // ---- the card path as named steps
    // Each routine of one card's path runs as a step: the hook placed before it, then
    // the kit's own work or the hook placed instead of it, then the hook placed after
    // it. A group extends or replaces a step where its Parts differ; without hooks
    // every step is the kit's (the clothing form's) behaviour.
    enum class Step
    {
        ComposeName, // UpdateMemo: the composed card name into mmNK
        CheckCard,   // CheckKartNK: the check of the card in the editors; `ok` its verdict
        WriteRow,    // the editors into the new working-table row `row`
        TableFeed,   // the feed document of the working table: `document` or `refusal`
        SetFeed,     // the feed document of the set table
        CardFeed,    // the feed document of the card in the editors
        LoadCard,    // the catalogue card `card` into the editors
        LoadRow,     // the working-table row `row` into the editors
        CardKind,    // cbTovarGtinSelect: the editors and panels of the chosen card kind
        ClearTable,  // ClearSgNk
        ClearCard,   // ClearKartNK
        PageChange,  // PageControl1Change
    };
    static constexpr int kSteps = int(Step::PageChange) + 1;
    enum class At
    {
        Before, // false in `ok` leaves the step out (the routine then reports false)
        Instead,
        After,
    };
    struct StepRun
    {
        explicit StepRun(Step s) : step(s) {}
        Step step;
        bool ok = true;
        int row = -1;
        int moderation = 0;
        QString document;
        QString refusal;
        const NkCardAnswers::Card* card = nullptr;
        QStringList unlisted; // the card feed's editors typed rather than chosen from their list
        template <class Built> void take(const Built& b)
        {
            document = b.feed;
            refusal = b.refusal;
        }
    };
    using StepHook = std::function<void(StepRun&)>;
    // Places a hook at a step's point; an empty hook takes the one there away.
    void onStep(Step step, At at, StepHook hook);
    // Runs a step with the kit's own work `kit`; the step's verdict.
    bool runStep(StepRun& run, const StepHook& kit);
    // The card's attributes into their editors by the profile's load rules (the kit's
    // reading of a card does it; a group whose own head work refills the lists they
    // choose from reads them again after it).
    void loadAttrs(const NkCardAnswers::Card& card);

private:
    // The kit's own work of the steps.
    void kitComposeName();
    bool kitCheckCard();
    void kitWriteRow(int row, const QList<NkProfile::Cell>& cells);
    void kitLoadCard(const NkCardAnswers::Card& card);
    void kitLoadRow(int row);
    void kitCardKind();
    // The editor pages laid out by the profile's pages.
    void layPages();
    // Tab goes through each page's controls as the page shows them, top to bottom.
    void tabOrderAsLaidOut();
    // Every edit and memo of the form holds no more than the longest value the
    // catalogue takes; a longer paste is cut and told.
    void boundEditors();
    QWidget* layItem(const NkProfile::PageItem& item, QWidget* parent);
    // The page's editors stand at its top, the room they leave under them.
    void leaveRoomUnder(QWidget* page);
    // The editor pages widened to what their editors need, when the profile's width
    // is less; at most a tenth more than the profile's width, however often it runs.
    void fitPagesToEditors();
    // The least width of the editor pages: the profile's, or what fitting them gave.
    int pagesLeast() const;
    // The group's controls that show only under some TN VED headings.
    void applyHeadingPanels();
    void kitClearTable();
    void kitClearCard();
    void kitPageChange();

    void connectHandlers();
    void showNaborButtons(bool shown);
    void fitNaborWidth();
    void buildUpakPanel();
    void showUpakButtons(bool shown);
    void setUpakWidth(int width);
    // A column as wide as its widest text, as the main window fits its grids; hidden
    // when the column holds none.
    static void fitGridColumn(platform::StringGrid& grid, int col);
    void setPageWidth(int width);
    void loadCell(const NkProfile::LoadCell& cell, const QString& value);
    void writeTechGtin(bool on);
    QString showSaveDialog(const QString& fileName);
    void buildFrame();
    void buildSettingsTab();
    QGroupBox* m_names = nullptr; // the box of the name-part switches
    void buildEditorFrame();
    void readSettingsInto(bool all);
    // The start date `configured` (dd.mm.yyyy), else the setting's default.
    QDate defaultStart(const QString& configured) const;
    void setDefaultDates(const QString& configured);
    QString settingsSection() const;
    // The section of the name-part switches.
    QString switchSection() const;
    QString settingDefault(const QString& key) const;
    bool hasKey(const QString& key) const;
    bool writeSettings();
    // A save leaves the stored key and the key in use as they are (a blank edit where
    // the profile keeps the key).
    bool keyKeptNow() const;
    // The value an editor gives its cell of a row being added or, `correcting`, of
    // the row being corrected; `write` false when the cell is to keep its value.
    QString cellValue(const NkProfile::Cell& cell, bool correcting, bool& write) const;
    void setTableButtons();
    void loadCard(const NkCardAnswers::Card& card);
    // False when the attribute found no entry to show (a country not in the list).
    bool loadAttr(const NkProfile::AttrLoad& how, const NkCardAnswers::Attr& attr);
    // A card read back ticks the optional switch, and shows its page, whenever it holds
    // a value the form keeps under that switch; the switch cleared and the page hidden
    // otherwise.
    void showOptionalRead(const NkCardAnswers::Card& card);
    // Whether an attribute of the card lives under the optional switch: its load rule
    // says so, its editor lies on the optional page, or the card feed sends it only
    // while the switch is ticked.
    bool underOptionalSwitch(const QString& attrId, const QString& editor) const;
    // The values of a card just read that are no values of their kind (a code that is
    // no code, an object where a value belongs, a value its closed list lacks, a text
    // cut to its bound, an attribute held twice with two values) told to the user and
    // kept for the check before a send.
    void noteReadFaults(const NkCardAnswers::Card& card);
    // False, with the first refusal told, while the editor of such a value still shows
    // what the read put there.
    bool readFaultsCorrected();
    // The refusal of the first such value the user has not yet corrected, told to no one;
    // empty when there is none.
    QString readFaultLeft();
    // The editor a card attribute is read into; empty: none.
    QString editorOfAttr(const QString& id) const;
    // The attribute's name for the user: the catalogue's, else captionOfField.
    QString captionOfAttr(const NkCardAnswers::Attr& attr) const;
    // An attribute's field as the form captions it: its working-table column's title,
    // else its editor's caption, else "Реквизит" and its id.
    QString captionOfField(const QString& id) const;
    // The caption a control shows the user: a tick box's own text, its label's (a buddy,
    // or the label before it in its row or on its left in its grid); empty for none.
    QString captionOfControl(const QWidget* w) const;
    // Whether the attribute's value belongs to a closed list that lacks it.
    bool listLacks(const NkCardAnswers::Attr& attr) const;

    NkProfile::Profile m_profile;
    std::array<std::array<StepHook, 3>, kSteps> m_stepHooks;
    // The card editors as a fresh form shows them: every editor of the card pages (what
    // it holds, a list's items, whether it is in sight and takes input), the pages'
    // tabs and the unit lists. Kept once the form is built and again at its first
    // showing; every read of a card starts from it, so that a card read after another
    // shows what it shows read alone.
    struct FreshEditor
    {
        QPointer<QWidget> w;
        QStringList items;
        int index = -1;
        QString text;
        QDate date;
        bool checked = false;
        int value = 0;
        bool hidden = false, enabled = true;
        int maxHeight = QWIDGETSIZE_MAX;
    };
    std::vector<FreshEditor> m_fresh;
    // The next card read starts from the fresh form (a card read from the list, or by a
    // lookup that empties the editor first); a lookup that fills the editor as it
    // stands keeps what the card does not hold.
    bool m_resetBeforeLoad = false;
    // The form is being shown on the screen for the first time: its fresh state is kept
    // again once the group's showing and the activation are done.
    bool m_freshPending = false;
    QList<std::pair<int, bool>> m_freshTabs;
    QHash<QString, QStringList> m_freshLists;
    QHash<const QComboBox*, std::function<QStringList()>> m_suggestions;
    void keepFreshEditors();
    // The editors emptied as the group empties them (ClearKartNK), then set back to the
    // fresh form's state with their signals quiet.
    void resetToFresh();
    // What the card last read held, for its change to send nothing it lacked: its id,
    // its attributes' ids, and the permits it holds without a date (the date editor ->
    // the number).
    QString m_readGoodId;
    QSet<QString> m_readAttrs;
    QHash<QString, QString> m_undated;
    // After the card's reading: what it held noted, a permit it holds without a date
    // shown without one, and an editor whose attribute it lacks showing that (a switch
    // ticked by the attribute's "ДА" unticked; read into a fresh form, a country box
    // empty rather than showing a new card's default country).
    void readHeld(const NkCardAnswers::Card& card, bool fresh);
    QHash<QString, int> m_goodIdRows; // the export's rows by card id, while it runs
    QSet<int> m_rekRead;              // the export's rows that took their card
    NkWorkbooks::Opened m_opened;     // the workbook last read, until its table is laid out
    // A technical card was just started (NewTechKart) and the form is about to be shown.
    bool m_keepStartedCard = false;
    bool m_moderationCheck = false;
    struct ReadFault
    {
        QString editor, shown, refusal;
    };
    QList<ReadFault> m_readFaults; // of the card read into the editors, until corrected
    // What each working-table row carries out of sight, by row, beside the grid's model:
    // the card document the form's own editors built for it in this run, or why the
    // editors, holding a card of the catalogue, could build none. Nothing else fills it
    // (no cell, workbook or pasted text); it follows the rows as the table adds, sorts,
    // deletes and empties them.
    struct Carried
    {
        QString document, refusal;
    };
    QList<Carried> m_carried;
    Carried carriedOf(int row) const;
    int m_fittedPageWidth = 0; // 0: the pages were never fitted
    // The pages' scroll area with the buttons under the editors (pKnopki) below it.
    QWidget* m_pagesColumn = nullptr;
    // The times the form was closed: a wait begun before a closing ends without its answer.
    int m_closings = 0;

    // The form as the packaging dialog's opener (a group with the packaging table).
    std::unique_ptr<UpakUnit::PackagingTable> m_packTable;
};
