#pragma once
#include "labels/LabelReport.h"
#include "marketplaces/FbsDocs.h"
#include "platform/Form.h"

#include <QDateTime>
#include <QList>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QSpinBox;
class QPushButton;
class QTabWidget;
class QAction;
class QWidget;

namespace platform {
class StringGrid;
}

namespace FbsUnit {
class MarketBase;
struct WbTasksAnswer;
} // namespace FbsUnit

// The marketplace window: a seller's FBS assembly tasks of Wildberries and OZON, in
// template mode (an assembly template and its stickers, scanned codes) or in cabinet
// mode (the marketplace's seller API with the seller's credentials). Created hidden at
// start and shown modally from the main window. This is its frame: the marketplace and
// cabinet switches, the settings it reads, the request routines with the window's
// credentials, the busy state and the two databases.
class TFbsForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TFbsForm(QWidget* parent = nullptr);
    ~TFbsForm() override;

    void FormShow() override;
    void FormActivate() override;
    void FormClose() override;

    // "Маркетплейс:": the chosen marketplace's colours, caption and database.
    void cbViborMPSelect();
    // "Кабинет": between template mode and the marketplace's cabinet.
    void cbKabinetClick();
    // Asks before the template grid's rows are lost; true when it was emptied.
    bool ConfirmMarketplaceChange();

    void BeginBusy();
    void EndBusy();
    bool busy() const { return m_busy; }
    void DisableOrderButtons();
    void EnableOrderButtons();

    // The template grid and the list grid emptied.
    void ClearSgFbs();
    void ClearSgOzon();

    // Connects the OZON (Wildberries) database quietly (the marketplace selection);
    // the flag in FbsUnit says whether it opened.
    void ConnectOzonBase();
    void ConnectWbBase();
    // The OZON and Wildberries databases while connected, else null.
    FbsUnit::MarketBase* ozonBase() const { return m_ozonBase.get(); }
    FbsUnit::MarketBase* wbBase() const { return m_wbBase.get(); }

    // The marketplace requests with the credentials of the settings fields (trimmed):
    // edClientId and edApiKey for OZON, edApiKeyWB for Wildberries (its 429 retry hint
    // into edLimit), the operator token for the code information.
    QString OzonRequest(const QString& path, const QString& body, int& code, bool log);
    QString WbRequest(const QString& method, const QString& baseAddress, const QString& path,
                      const QString& body, int& code, bool log);
    QString CisesInfoRequest(const QString& body, int& code);

    bool isOzon() const;

    // The tab shown: "Настройки" offers the administrator tab's button and hides that
    // tab; any other tab but the administrator's hides both.
    void pcOzonChange();
    // The administrator tab made visible and active.
    void sbSettingsAdminClick();
    // "Выгрузить": the codes bound to OZON postings into "!OZON!/oz_cz.json";
    // "Загрузить": a chosen copy's postings the base lacks added to it, after asking.
    void sbSaveBaseClick();
    void sbOpenBaseClick();

    // "Проверить доступ" of OZON and of Wildberries: the credentials checked with the
    // marketplace, the shop shown at the top and its access data kept.
    void SpeedButton7Click();
    void SpeedButton15Click();
    // The OZON shop written into `market`; false (after its message) when no row changed.
    bool SaveShop(const QString& name, const QString& clientId, const QString& seller, const QString& inn,
                  const QString& apiKey);
    // The OZON warehouses from OZON into `warehouse` and the choice cbWarehouse.
    void LoadOzonWarehouses();
    // cbWarehouse from the warehouses stored for the window's INN (from OZON when none
    // are), with "Все склады FBS" before them when there are several.
    void ListOzonWarehouses();
    // The stored id of the named warehouse of the window's INN into edWarehouseId.
    void ShowOzonWarehouse(const QString& name);
    // A warehouse chosen in cbWarehouse: its id, none for all of them.
    void cbWarehouseSelect();
    // cbMagazin from the shops of `market`; left as it is when there are none.
    void ListShops();
    // The stored credentials, seller and INN of the shop into the window.
    void LoadShop(const QString& name);
    // A shop chosen in cbMagazin: its credentials, INN and warehouses.
    void cbMagazinSelect();
    // "Офисы": the Wildberries shipping points of the city in edCity into `office` and
    // cbMyOffice; "Офисы WB": the Wildberries warehouses into `officeWB`.
    void sbGetOfficeClick();
    void SpeedButton21Click();
    // "Запросить МОД из ЧЗ": the participant's places of activity for the product group
    // of the main window, into the three linked lists.
    void bbMyModClick();
    // A place chosen in acbFias: its KPP and address beside it.
    void acbFiasSelect();
    // The chosen place kept for the shop's INN in the marketplace's settings file.
    void sbSaveModClick();
    // The OZON database's `settings`: empty when absent or the base is closed; writes
    // never report.
    QString ReadBaseSetting(const QString& name);
    void WriteBaseSetting(const QString& name, const QString& value);

    // The five OZON posting lists: new, assembled, in delivery, delivered, cancelled.
    void sbNewZakazClick();
    void sbZakazGotovClick();
    void sbZakazDostavkaClick();
    void sbZakasPVSClick();
    void sbZakazOtkazClick();
    // 2 columns and 2 rows, row height 20, one fixed row and column.
    void InitSgOzon();
    // The bound codes of `oz_cz` into columns 7 and 19 of the listed postings.
    void FillKizFromOzonBase();
    // Every row's check mark set to the state of cbCheckAll.
    void cbCheckAllClick();
    // A left click released over a row's check box in column 0 inverts its mark.
    void sgOzonMouseUp(const QPoint& at);
    // The check box of a column-0 cell: 4 pixels in from its left, centred vertically.
    QRect checkBoxRect(const QRect& cell) const;
    // "Собрать заказы": the marked new postings reported as assembled, one package per
    // unit; "Передать в доставку": a carriage created for the assembled ones.
    void sbNewPostawkaOZClick();
    void sbDostavkaClick();
    // The carriage of edNmbPostavkaOzon confirmed ("Подтвердить отгрузку") or cancelled
    // ("Отменить").
    void SpeedButton1Click();
    void sbDelPostavkaClick();
    // "Поставки ОЗОН": the assembled postings of the period requested.
    void SpeedButton3Click();
    // "КИЗ в OZON": the marks OZON holds for the marked postings into column 7.
    void sbKizOzonClick();
    void GetOzonMarks();
    // The clock of the carriage's departure date; tests fix it.
    std::function<QDateTime()> now;

    // ---- scanned codes bound to tasks
    // Enter in the scanner input, or leaving it for another control with a text not yet
    // checked; the trimmed input, when there is one, goes to ScanCode.
    void edStringScanerExit();
    // One scan: a sticker picks its template row, a marking code is repaired, checked
    // and bound to the waiting row (template mode) or to the list row ScanRow.
    void ScanCode(const QString& text);
    void cbKriptClick();
    // The template grid's pop-up offers "Заменить код маркировки" for a bound row.
    void sgFbsClick();
    // The current template row waits for a new code; a row that waited before goes
    // back to its idle state, so one code never binds two parcels.
    void nChangeClick();
    // Wildberries' code metadata of an assembly task set and deleted; false after the
    // error display.
    bool WbSetSgtin(const QString& task, const QString& code);
    bool WbDeleteSgtin(const QString& task);
    // The mark of the posting's first exemplar set at OZON after OZON validated it, or
    // removed when `mark` is empty; false after the failing step's message.
    bool OzonSetExemplarMark(const QString& posting, const QString& mark, const QString& productId);
    // The operator's check of a code before shipping it (template mode) or binding it
    // to list row `row`; false after the message.
    bool CheckShipKiz(const QString& code);
    bool CheckRowKiz(const QString& code, int row);
    // The code bound to the posting in `oz_cz`, un-binding another posting that holds
    // it after asking; false after the message (none for a refused replacement).
    bool SaveKizToOzonBase(const QString& posting, const QString& code, const QString& sticker,
                           bool askReplace);
    // "Загрузить из файла" (hidden): the codes of the order station's code files into
    // column 4 of the grid, one a row from the first.
    void SpeedButton12Click();
    // The hidden button beside it: each grid row's code into the OZON base for a posting
    // the base does not hold yet; one it holds keeps its code.
    void SpeedButton13Click();
    // The posting's code emptied in `oz_cz`; true also when the posting has no row.
    bool ClearOzonBaseKiz(const QString& posting);
    // The list grid's pop-up: "Сканировать КИЗ" and "Удалить КИЗ" for the current row.
    void sgOzonClick();
    void nScanOzonClick();
    void nClearOzonClick();
    // "Шаблон заполнения КИЗ": the listed postings into the code template workbook.
    void sbSaveXlsxClick();
    // ---- operator documents: returns into circulation and distance-sale withdrawal
    // "Возвраты": the OZON FBS returns of the period, their bound codes and what the
    // operator says of them, and how many can go back into circulation.
    void sbZakazVozvratClick();
    // "Вернуть КИЗы в оборот": one signed return document per product group.
    void sbVozvratClick();
    // "?": why the other codes cannot go back.
    void sbKizVozvratClick();
    // The operator's state of every listed code into columns 10 to 15; false after
    // its message.
    bool CheckKizTrueApi();
    // "Проверить КИЗ в ЧЗ": the codes checked and, after asking, withdrawn as distance
    // sales with one signed document per product group.
    void cbVivodClick();
    // One group's withdrawal document built and submitted: its id or an error text.
    QString SendDistanceWithdrawal(const QString& group);
    // "Работа с КИЗ": the listed codes with their prices into the main window's code
    // grid, its withdrawal (or, for returns, its return) tab shown, this window closed.
    void sbKizMainClick();
    // Ten seconds after the user asked: each created document's result as a tray
    // notice, once per enabling.
    void tmrItogDokTimer();
    // The clock of the documents' action date; tests fix it.
    std::function<QDate()> today;
    // ---- assembly templates and sticker files
    // "Открыть шаблон загрузки": the marketplace's assembly template into sgFbs.
    void sbOpenExcelClick();
    // The first sheet of the workbook into sgFbs (at most 10 columns); false when it
    // cannot be read.
    bool LoadTemplateXlsx(const QString& fileName);
    // The loaded template checked, numbered and made ready for its stickers; false
    // (the grid emptied) when its headings are not the marketplace's.
    bool PrepareTemplate();
    // "Открыть файл со стикерами": the sticker PDF read and paired with the rows.
    void sbOpenPdfClick();
    // The sticker numbers and QR codes of the PDF paired with the template rows; the
    // grid keeps what it held when the file cannot be read or does not pair.
    // labelFile: the file came from the marketplace's label download, not the open dialog.
    bool ReadStickerFile(const QString& pdf, bool labelFile = false);
    // The sticker numbers matched to the rows: three columns appended (number, QR
    // text, status); false when they were declined or there are none.
    bool MatchStickerNumbers(const QStringList& numbers);
    // "Сохранить шаблон": the filled template into a workbook.
    void sbSaveShablonClick();
    bool SaveTemplate(const QString& fileName);
    // On closing in template mode: the scanned Wildberries codes offered to the main
    // window's code grid.
    void CarryCodesToMain();
    // ---- stickers and package labels
    // "Скачать стикеры": the labels of the marked postings. OZON builds a PDF of
    // package labels in a label task, polled by tmrTicket once per tick until it is
    // "completed" (at most kMaxTicketPolls times; an answer that cannot be read ends the
    // polling too, with a message); ThPdf then fetches the file into "!OZON!" while the
    // window waits with the stop every wait has.
    void sbSaveStickerClick();
    void tmrTicketTimer();
    static constexpr int kMaxTicketPolls = 60; // five minutes at a poll every 5 s
    int ticketPolls = 0;                       // the polls of the current label task
    // The OZON label file named in edPdfPath read into sgFbs for the marked postings.
    void edPdfPathChange();
    // A Wildberries sticker stored in `wb_cz`, inserted or updated by its task; false
    // after the message.
    bool SaveWbStickerToBase(const QString& orderId, const QString& sticker, const QString& png,
                             const QString& inn, const QString& qrZakaz);
    // ---- sticker printing: each Wildberries sticker picture (PNG as Base64) is one
    // page of a picture-only label, 58×40 mm (size key "58") or 40×30 mm (any other key).
    // The picture shown in imgSticker and put on a page of the size's report, the
    // report's pages dropped first when `anew`; false after the message when the text
    // is not a PNG picture (the pages prepared before stay).
    bool PrintStickerImage(const QString& png, const QString& size, bool anew);
    // The pictures as the pages of one report, in list order, shown in the preview.
    void PrintStickerList(const QStringList& pngs, const QString& size);
    // The sticker picture of a task stored in `wb_cz`; empty when there is none.
    QString GetStickerPng(const QString& orderId);
    // "Распечатать стикер": the stored sticker of the current row's task, 58×40 mm.
    void nPrintStickerClick();
    std::unique_ptr<labels::LabelReport> frxReportWB;   // 58×40 mm
    std::unique_ptr<labels::LabelReport> frxReportWb40; // 40×30 mm
    QLabel* imgSticker = nullptr;                       // on "Товары WB"
    QAction* nPrintSticker = nullptr;
    // The label file fetched by ThPdf while the window waits (UserWait: the panel, Esc);
    // a stop ends the download as failed.
    void downloadLabelFile(const QString& fileUrl);
    // ThPdf's two ends, on the window's thread.
    void labelFileSaved(const QString& path);
    void labelDownloadFailed(const QString& why);
    // Opens a saved label file with the program the system has for it; tests record it.
    std::function<void(const QString&)> openWithShell;
    // The pauses between the steps of the exemplar chain; tests record them.
    std::function<void(int)> pause;

    // ---- Wildberries assembly tasks and supplies (tab "Поставки")
    // "Новые сборочные задания": the new tasks, then the open supplies they may join.
    void SpeedButton24Click();
    // "Все заказы": the cabinet's tasks, newest first, recorded in `wb_cz`.
    void sbAllZakazClick();
    // "Поставки": the supplies, newest first.
    void sbPostClick();
    // The new tasks and their statuses; false when they could not be read (told).
    bool LoadNewWbOrders();
    void LoadAllWbOrders();
    // The status columns of the listed tasks; false after the message.
    bool LoadWbOrderStatuses();
    // cbPostawkaWB from the open supplies; an answer it cannot use is passed over.
    void ListOpenWbSupplies();
    // A double click on the supply list opens the current row's supply.
    void sgOzonDblClick();
    // The supply's tasks, completed from `wb_cz` and `Tovar` and by the codes
    // Wildberries holds for them.
    void OpenWbSupply(const QString& id, const QString& name);
    // The metadata of the rows without a code; true when any task had some.
    bool GetWbOrdersMeta();
    void FillWbSupplyFromBase();
    // The card titles of `Tovar` by the rows' articles.
    void FillTovarTitles();
    // A task recorded in `wb_cz`; false after the message when no row changed.
    bool SaveWbOrderToBase(const QString& orderId, const QString& article, const QString& price,
                           const QString& inn);
    // A task's code, declaration and expiration into its `wb_cz` row, when it has one.
    void SaveWbMetaToBase(const QString& orderId, const QString& code, const QString& declaration,
                          const QString& expiration);
    void ShowSupplyOffices();
    // A new empty supply: its number, empty after the message when it failed.
    QString CreateWbSupply();
    // The tasks of `body` added to the supply; true only on 204.
    bool AddOrdersToSupply(const QString& body, const QString& supply);
    void sbNewPostavkaWBClick();
    void sbAddPostawkaWBClick();
    // "Распечатать этикетки": the supply's QR code and its tasks' stickers, 58×40 mm.
    void sbQrPostClick();
    // "Завершить работу с поставкой": back to the supply list.
    void sbCloseClick();
    QGroupBox* gbMain = nullptr; // "Поставки FBS"
    QPushButton* SpeedButton24 = nullptr;
    QPushButton* sbAllZakaz = nullptr;
    QPushButton* sbPost = nullptr;
    QGroupBox* gbPostavka = nullptr;
    QLineEdit* edNumberPostavka = nullptr;
    QPushButton* sbClose = nullptr;
    QWidget* pQrPost = nullptr;
    QPushButton* sbQrPost = nullptr;
    QCheckBox* ckPrintQr = nullptr;
    QCheckBox* ckPrintStick = nullptr;
    QCheckBox* ckPrintKiz = nullptr;
    QSpinBox* sPrintQr = nullptr;
    QSpinBox* sPrintStick = nullptr;
    QWidget* pNewPostavkaWB = nullptr;
    QPushButton* sbNewPostavkaWB = nullptr;
    QWidget* pAddPostawkaWB = nullptr;
    QPushButton* sbAddPostawkaWB = nullptr;
    QComboBox* cbPostawkaWB = nullptr;
    // ---- the marketplaces' product catalogues and the analytics (tab "Товары WB")
    // "Товары": the OZON products or the Wildberries cards, by cbViborMP.
    void btnTovarClick();
    void LoadOzonProducts();
    void LoadOzonProductInfo();
    // One attributes request of quoted, comma-separated product ids; false after the
    // message.
    bool RequestOzonProductInfo(const QString& ids);
    void LoadWbCards();
    // "Цвета", "Страны", "Категории".
    void SpeedButton18Click();
    void sbGetCountriesWBClick();
    void SpeedButton20Click();
    // The three analytics reports of the period of dtOzon_N and dtOzon_E.
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    QPushButton* btnTovar = nullptr;
    QPushButton* SpeedButton18 = nullptr;
    QPushButton* sbGetCountriesWB = nullptr;
    QPushButton* SpeedButton20 = nullptr;
    QPushButton* SpeedButton4 = nullptr;
    QPushButton* SpeedButton5 = nullptr;
    QPushButton* SpeedButton6 = nullptr;

    // ---- top panel
    QWidget* pTop = nullptr;
    QLabel* lbNameMP = nullptr;
    QComboBox* cbViborMP = nullptr;
    QCheckBox* cbKabinet = nullptr;
    QWidget* pShapka = nullptr;
    QPushButton* SpeedButton12 = nullptr;
    QPushButton* SpeedButton13 = nullptr;
    QLabel* lbShapka = nullptr;
    QLineEdit* INN_CZ = nullptr; // the seller's INN, this window's own
    QComboBox* cbMagazin = nullptr;
    QWidget* pSettingsAdmin = nullptr;
    QPushButton* sbSettingsAdmin = nullptr;
    // ---- bottom panel (template mode)
    QWidget* pBottom = nullptr;
    QPushButton* sbOpenExcel = nullptr;
    QPushButton* sbOpenPdf = nullptr;
    QPushButton* sbSaveShablon = nullptr;
    QWidget* pScaner = nullptr;
    QLabel* lbInfo = nullptr;
    QLineEdit* edStringScaner = nullptr;
    QLabel* imgQr = nullptr;
    QLabel* imgOZ = nullptr;
    QLabel* imgDm = nullptr;
    QMenu* pmCorrect = nullptr;
    QAction* nChange = nullptr; // "Заменить код маркировки"
    QMenu* ppOzon = nullptr;
    QAction* nScanOzon = nullptr;  // "Сканировать КИЗ"
    QAction* nClearOzon = nullptr; // "Удалить КИЗ"
    // ---- centre
    QWidget* Panel3 = nullptr;
    QLabel* lbFileName = nullptr;
    platform::StringGrid* sgFbs = nullptr;
    QWidget* pInfo = nullptr;
    platform::StringGrid* sgOzon = nullptr;
    QWidget* pKnopki = nullptr;
    QLineEdit* edPdfPath = nullptr;
    QLineEdit* edLimit = nullptr; // the retry hint of the last Wildberries request
    QLineEdit* Edit1 = nullptr;
    QProgressBar* PBar1 = nullptr;
    // ---- the list's strip of actions (pKnopki)
    QWidget* pCheckAll = nullptr;
    QCheckBox* cbCheckAll = nullptr;
    QWidget* pNewPostawkaOZ = nullptr;
    QPushButton* sbNewPostawkaOZ = nullptr;
    QWidget* pSaveSticker = nullptr;
    QPushButton* sbSaveSticker = nullptr; // "Скачать стикеры"
    QComboBox* cbTask = nullptr;          // the label tasks, hidden
    class QTimer* tmrTicket = nullptr;
    QComboBox* cbStickerSize = nullptr; // "58x40" or "40x30"
    QWidget* pSaveXlsx = nullptr;
    QPushButton* sbSaveXlsx = nullptr;
    QWidget* pKizOzon = nullptr;
    QPushButton* sbKizOzon = nullptr;
    QWidget* pAction = nullptr;
    QPushButton* sbKizMain = nullptr; // "Работа с КИЗ"
    QWidget* pVivod = nullptr;
    QPushButton* cbVivod = nullptr; // "Проверить КИЗ в ЧЗ"
    QLabel* pInfoOzon = nullptr;    // what the window is waiting for (documents, catalogue loads)
    // The returns list's options: what can go back, why not, and the return.
    QWidget* pOptionVozvrat = nullptr;
    QLabel* pVozvrat = nullptr;
    QLabel* pVozvrat2 = nullptr;
    QPushButton* sbKizVozvrat = nullptr; // "?"
    QWidget* pKizVozvrat = nullptr;
    QPushButton* sbVozvrat = nullptr; // "Вернуть КИЗы в оборот"
    // The ids of the documents of the last return or withdrawal run, hidden.
    QComboBox* cbNamberDok = nullptr;
    class QTimer* tmrItogDok = nullptr;
    QWidget* pDostavka = nullptr;
    QPushButton* sbDostavka = nullptr;
    QGroupBox* gbPostavkaOzon = nullptr;
    QLineEdit* edNmbPostavkaOzon = nullptr;
    QWidget* pSetDelOtgruzka = nullptr;
    QPushButton* SpeedButton1 = nullptr;  // "Подтвердить отгрузку"
    QPushButton* sbDelPostavka = nullptr; // "Отменить"
    // ---- cabinet
    QWidget* pKabinet = nullptr;
    QTabWidget* pcOzon = nullptr;
    QWidget* tsZakaz = nullptr;
    QWidget* tsPostavka = nullptr;
    QWidget* tsSettings = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* tsAdmin = nullptr;
    QPushButton* sbNewZakaz = nullptr;
    QPushButton* sbZakazGotov = nullptr;
    QPushButton* sbZakazDostavka = nullptr;
    QPushButton* sbZakasPVS = nullptr;
    QPushButton* sbZakazOtkaz = nullptr;
    QPushButton* sbZakazVozvrat = nullptr;
    QGroupBox* gbApiOZON = nullptr;
    QLineEdit* edClientId = nullptr;
    QLineEdit* edApiKey = nullptr;
    QGroupBox* gbApiWB = nullptr;
    QLineEdit* edApiKeyWB = nullptr;
    QPushButton* SpeedButton7 = nullptr;  // OZON "Проверить доступ"
    QPushButton* SpeedButton15 = nullptr; // Wildberries "Проверить доступ"
    QGroupBox* gbDate = nullptr;
    QDateEdit* dtOzon_N = nullptr;
    QDateEdit* dtOzon_E = nullptr;
    QGroupBox* gbMod = nullptr;
    QComboBox* acbFias = nullptr;
    QComboBox* acbAdres = nullptr;
    QComboBox* acbKpp = nullptr;
    QPushButton* bbMyMod = nullptr;
    QPushButton* sbSaveMod = nullptr;
    QComboBox* cbWarehouse = nullptr;
    QLineEdit* edWarehouseId = nullptr; // the chosen warehouse's id, hidden
    QGroupBox* gbPrintSticker = nullptr;
    // ---- "Товары WB"
    QLineEdit* edCity = nullptr;
    QPushButton* sbGetOffice = nullptr;
    QComboBox* cbMyOffice = nullptr;
    QPushButton* SpeedButton21 = nullptr;
    QPushButton* SpeedButton3 = nullptr; // "Поставки ОЗОН"
    QGroupBox* gbScanSettings = nullptr;
    QCheckBox* cbChekStatusCode = nullptr;
    QCheckBox* cbChekInnCode = nullptr;
    QCheckBox* cbKript = nullptr;
    QCheckBox* cbAddKizMP = nullptr;
    QGroupBox* gbBase = nullptr;
    QPushButton* sbSaveBase = nullptr;
    QPushButton* sbOpenBase = nullptr;

private:
    void build();
    void applyColour();
    void setTabShown(QWidget* tab, bool shown);
    void showTab(QWidget* tab);
    // The goods tab "Товары WB" with the controls of the marketplace chosen: OZON's
    // products and assembled postings, or Wildberries' cards, lists, offices and
    // reports. Each marketplace's buttons send its own credentials only, so the other's
    // are hidden.
    void showGoodsTab(bool shown);
    // OZON's cabinet once its credentials are in place: its orders and its goods.
    void showOzonWork();
    // Reads the cabinet's settings of "!WB!/WB.ini" or "!OZON!/OZON.ini"; opens the
    // marketplace's database when the credentials are there.
    void readWbCabinet();
    void readOzonCabinet();
    // The seller name, INN and place of activity of the cabinet's settings file.
    void readSeller(const QString& iniPath);
    // The place of activity kept in the cabinet's settings file for the window's INN.
    void readPlace(const QString& iniPath);
    // The OZON cabinet from the shops of the base's `market` when its settings file
    // holds no credentials.
    void readOzonShop(const QString& iniPath);
    // cbMagazin from `market`, shown, the shop chosen last time selected.
    void chooseOzonShop();
    // Opens the database in the cabinet: a failure says so.
    void openCabinetBase(bool ozon);
    // Before an access check: the marketplace's folder and its database (offered when
    // missing); false when the folder cannot be made.
    bool prepareMarketplace(bool ozon);
    // Warns when the shop's INN is not the main window's (the certificate's).
    void compareShopInn();
    bool SaveOzonWarehouse(const QVariantMap& row);
    bool SaveShippingPoint(const QVariantMap& row);
    bool SaveWbOffice(const QVariantMap& row);
    bool saveOffice(const QString& table, const QVariantMap& row, const QString& insertFailed,
                    const QString& updateFailed);
    // The Wildberries database for the offices; false after saying it is missing.
    bool wbBaseForOffices();
    // The strip of the lists' actions below sgOzon, its drawing and its clicks.
    void buildPostingStrip();
    void runOzonList(int list);
    // Column widths: each column its widest text plus 11 pixels, an empty one hidden,
    // column 19 always hidden; from column `first` on.
    void AutoSizeColumn(int first = 0);
    void finishOzonList(int list);
    bool anyCode() const;
    // The list rows from 1 with their codes and the operator's data.
    QList<FbsUnit::CodeRow> codeRows() const;
    // The operator's data of the answer's codes into columns 10 to 15 of the rows
    // whose code holds them, titled.
    void fillCodeInfo(const QString& answer);
    void showInfoOzon(const QString& text);
    void hideInfoOzon();
    // What a run that created documents asks: the report in ten seconds, or the ids
    // dropped.
    void offerResults(const QString& question);
    void buildOperatorDocs();
    // The scanner input emptied and focused.
    void resetScanner();
    // Where the template grid keeps a row's code, sticker QR text and status.
    int templateCodeCol() const;
    // The template row of a sticker's QR text; 0 when no row has it.
    int stickerRow(const QString& text) const;
    void bindTemplateCode(const QString& code);
    void bindListCode(const QString& code);
    // The list grid's code column: 7 in OZON's lists and in an opened Wildberries
    // supply; Wildberries' task lists show their cargo kind or supply there and keep a
    // scanned code in a column of their own.
    int listCodeCol() const;
    // The list row's code and tail, and its operator data.
    void setRowCode(int row, const QString& code);
    void clearRowCode(int row);
    // pAction (and pVivod in the ready and delivery lists) after the codes changed.
    void showCodeActions();
    void buildScanner();
    void buildTemplateGrid();
    void buildLabels();
    // True when an order row is marked, or all were marked after asking.
    bool anyRowMarked();
    // The PNG stickers of the marked Wildberries tasks into `wb_cz` and the list.
    void wbStickers(const QStringList& marked);
    // The sticker report of a size key: "58" the 58×40 mm one, any other the 40×30 mm.
    labels::LabelReport& stickerReport(const QString& size);
    void fitTemplateColumns();
    void buildWbSupplies();
    void buildCatalogue();
    // The list rows below the heading in reverse order, column 0 numbered anew.
    void ReverseRows();
    // The headings and widths of a task list, its rows all selected.
    void finishWbTaskList(const QStringList& titles);
    void showSupplyPanel(const QString& caption, const QString& id);
    // The selected task rows' numbers (column 1); asks to take them all when none is
    // selected (`question`); false when declined.
    bool selectedTasks(const QString& question, QStringList& ids);
    bool wbOk(const QString& answer, int code, int expected);
    // Whether a task list answer was read; else its error is shown and the grid kept.
    bool wbTasksRead(const FbsUnit::WbTasksAnswer& read, const QString& answer, int code);
    bool saveRow(const QString& table, const QVariantMap& row, const QString& insertFailed,
                 const QString& updateFailed, const QString& name, bool known, FbsUnit::MarketBase* base);

    // The template's bar below the grids, lent to a scan in the cabinet's list: what it
    // showed before is kept and given back when the cabinet is switched off.
    struct TemplateBar
    {
        bool lent = false;
        QList<std::pair<QWidget*, bool>> hidden;
        QString info;
        QPalette scanner;
        bool scanCode = false;
    };
    void lendTemplateBar();
    void returnTemplateBar();
    TemplateBar m_templateBar;
    // The controls of the goods tab that serve Wildberries alone.
    QList<QWidget*> m_wbGoods;

    std::unique_ptr<FbsUnit::MarketBase> m_ozonBase;
    std::unique_ptr<FbsUnit::MarketBase> m_wbBase;
    bool m_busy = false;
    bool m_selecting = false;
};

extern TFbsForm* FbsForm;
