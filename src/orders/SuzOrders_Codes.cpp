// The code download of the order part: the save folder, the file names, the download
// run in its three modes, the repeated download by blocks and the opening of the codes
// in the main window's code grid.
#include "common/AppSettings.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "common/SuzUnit.h"
#include "operator/SUZ_Form.h"
#include "operator/SessionHelpers.h"
#include "orders/CodeDownload.h"
#include "orders/KodFile.h"
#include "orders/OptionSUZform.h"
#include "orders/OrderStation.h"
#include "orders/OrdersSettings.h"
#include "orders/SuzOrders.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Fetches marking codes from the order station into csv files and offers to load them into the
// main window. The folder is settled first, then the session guard runs, and only then is anything
// requested. In the normal download each saved file puts its path into one of two lists, ordinary
// or sets, and downloadEnding chooses the question and the way of opening from their sizes. The
// repeated download takes one row, asks for its blocks and fetches them one at a time, with a
// question after each. The hourglass sits in an optional so that it can end before the function
// does.
const QString kWarning =
    u"ВНИМАНИЕ!  НЕ ЗАКРЫВАЙТЕ ПРОГРАММУ!!! Получение кодов может занять несколько минут"_s;
const QString kNoToken = u"Не удалось получить динамический токен СУЗ, попробуйте позже"_s;
const QString kNoStation = u"Станция управления заказами не доступна или отсутствует интернет"_s;
const QString kNextSteps = u"Дальнейшие действия с кодами"_s;
const QString kDownloadError = u"Ошибка получения кодов"_s;
const QString kEmptyAnswer = u"Пришел пустой ответ от СУЗ. Попробуйте снова"_s;

void setRedText(QLabel* label)
{
    // The colour is set on the label and not on one message, so texts written to it later are red
    // as well.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(255, 0, 0));
    label->setPalette(p);
}

// A whole number of at least 1 in the "Доступно" cell.
bool downloadable(const platform::StringGrid& g, int row)
{
    bool ok = false;
    // Text that is not a number clears ok. An active row with " 25 " passes, one with "0", "abc"
    // or an empty cell does not; a row handled by markDownloaded drops out as well, since its
    // count is then 0.
    const int n = g.Cells(9, row).trimmed().toInt(&ok);
    return g.Cells(6, row) == u"Активен"_s && ok && n >= 1;
}

bool makeFolder(const QString& folder)
{
    // mkpath also creates missing parent folders and succeeds when the folder already exists, so
    // repeated runs into one folder pass here.
    if (QDir().mkpath(folder))
        return true;
    platform::prompt().showMessage(u"У Вас не достаточно прав для создания папки "_s + folder +
                                   u"\r\nПеренесите программу на рабочий стол или в папку документы"_s);
    return false;
}

platform::ModalResult askNextSteps(const QString& text)
{
    return platform::prompt().messageBox(text, kNextSteps, platform::Button::Yes | platform::Button::No,
                                         platform::MsgType::Confirmation);
}

} // namespace

void TSuzOrders::connectCodeHandlers()
{
    cbViborKod->clear();
    // The order of the items is a contract: GetSaveFolder and btnGetKodeClick test the index, 0
    // for the order, 1 for the sub-order and 2 for all codes.
    cbViborKod->addItems({u"Заказ"_s, u"Подзаказ"_s, u"Все коды"_s});
    // The box is hidden next, so "Все коды" is the mode in force until the selection is changed.
    cbViborKod->setCurrentIndex(2);
    cbViborKod->hide();
    connect(btnGetKode, &QPushButton::clicked, this, platform::guarded(this, &TSuzOrders::btnGetKodeClick));
    connect(btnGetKodeTwise, &QPushButton::clicked, this,
            platform::guarded(this, &TSuzOrders::btnGetKodeTwiseClick));
    connect(pmCloseZ, &QAction::triggered, this, platform::guarded([this] { pmCloseZClick(); }));
    connect(DelString, &QAction::triggered, this, platform::guarded([this] { DelStringClick(); }));
    connect(nSignZakaz, &QAction::triggered, this, platform::guarded([this] { nSignZakazClick(); }));
    connect(sbClozeAllZakaz, &QToolButton::clicked, this,
            platform::guarded(this, &TSuzOrders::sbClozeAllZakazClick));
}

CodeDownload::NameParts TSuzOrders::nameParts() const
{
    CodeDownload::NameParts p;
    const TOptionSUZform* o = OptionSUZform;
    // Without the options form the parts keep their defaults.
    if (!o)
        return p;
    p.rename = o->cbNewNameTovar->isChecked();
    const QString group = Shoes::KodTG;
    // The three boxes are matched to columns 12, 14 and 15 by position, so the order of the
    // arguments matters. For toys these are name, article and material; a group not listed below
    // keeps the defaults of the three columns and has only rename set.
    const auto take = [&p](QCheckBox* a, QCheckBox* b, QCheckBox* c) {
        p.col12 = a->isChecked();
        p.col14 = b->isChecked();
        p.col15 = c->isChecked();
    };
    if (group == u"lp"_s || group == u"furslp"_s || group == u"shoes"_s)
        take(o->cbNameLp, o->cbColorLp, o->cbSizeLp);
    else if (group == u"chemistry"_s || group == u"perfumery"_s)
        take(o->cbNameChemistry, o->cbBrandChemistry, o->cbVolumeChemistry);
    else if (group == u"toys"_s)
        take(o->cbNameToys, o->cbArtikulToys, o->cbMaterialToys);
    else if (group == u"radio"_s || group == u"gadgets"_s)
        take(o->cbNameRadio, o->cbBrandRadio, o->cbArtikulRadio);
    return p;
}

void TSuzOrders::GetSaveFolder(QString& fileName, QString& folder)
{
    // The mode decides whether the typed file name counts. In sub-order mode it is returned to the
    // caller; in the other modes only the folder of the chosen file is used, and the name field
    // shows a notice instead of a name.
    const bool subOrder = cbViborKod->currentIndex() == 1;
    if (AppSettings::readBool(OrdersSettings::SuzMyDir)) {
        if (!subOrder)
            fileName = u"Название будет из настроек ( не пытайтесь его менять! )"_s;
        QString start = AppSettings::read(OrdersSettings::SuzInitialDir);
        if (start.isEmpty())
            start = platform::homeDir();
        const QString chosen = platform::prompt().saveFile(
            QString(), u"Коды маркировки в формате (*.csv)|*.csv"_s, start, fileName);
        // A cancelled dialog empties both results; the callers take an empty folder as the sign to
        // stop.
        if (chosen.isEmpty()) {
            folder.clear();
            fileName.clear();
            return;
        }
        const QFileInfo file(chosen);
        folder = file.absolutePath() + u"/"_s;
        fileName.clear();
        // Choosing /data/run/a in sub-order mode gives the folder /data/run/ and the name a.csv; a
        // name that has a suffix is kept as typed. In the other modes the same choice gives the
        // folder and an empty name.
        if (subOrder)
            fileName = file.suffix().isEmpty() ? file.fileName() + u".csv"_s : file.fileName();
    } else {
        folder = platform::homePath(u"KIZ"_s) + u"/"_s;
        if (!makeFolder(folder)) {
            folder.clear();
            fileName.clear();
            return;
        }
        fileName.clear();
    }
    // Stored before the subfolder is added. Otherwise the next dialog would start inside that
    // subfolder, and accepting it would create another one within.
    AppSettings::write(OrdersSettings::SuzInitialDir, folder);

    if (AppSettings::readBool(OrdersSettings::DownloadMyFolder)) {
        // The enabled parts are joined by underscores in a fixed order: operator, INN, date. With
        // "Shop" and 123 the subfolder is Shop_123, followed by _ and the day when the date is
        // enabled; a part that comes first gets no underscore before it. If the name stays empty,
        // no subfolder is made.
        QString name;
        if (AppSettings::readBool(OrdersSettings::SuzFileName) && MainParts && MainParts->edPolz)
            // The name may come from the operator's answer: ".." may not lead out either.
            name = CodeDownload::SafePart(MainParts->edPolz->text()).trimmed();
        if (AppSettings::readBool(OrdersSettings::SuzFileInn) && MainParts && MainParts->INN_CZ) {
            // The INN is typed by the user: it may not lead out of the folder either.
            const QString inn = CodeDownload::SafePart(MainParts->INN_CZ->text());
            name = name.isEmpty() ? inn : name + u"_"_s + inn;
        }
        if (AppSettings::readBool(OrdersSettings::DownloadFileDate)) {
            const QString today = QDate::currentDate().toString(u"dd.MM.yyyy"_s);
            name = name.trimmed().isEmpty() ? today : name + u"_"_s + today;
        }
        if (!name.isEmpty()) {
            folder += name + u"/"_s;
            if (!makeFolder(folder)) {
                folder.clear();
                fileName.clear();
                return;
            }
        }
    }
    QDir().mkpath(platform::homePath(u"Logs"_s));
}

QString TSuzOrders::SaveCodesFile(const QString& folder, const QString& defaultName,
                                  const QString& chosenName)
{
    QString tooLong;
    const QString name = CodeDownload::SaveCodesFile(*m_form.sgZakaz, Shoes::KodTG, nameParts(), folder,
                                                     defaultName, chosenName, &tooLong);
    // The reason is told here, so a caller that gets an empty name only has to skip the row or
    // stop.
    if (!tooLong.isEmpty())
        platform::prompt().showMessage(tooLong);
    return name;
}

CodeDownload::Result TSuzOrders::GetCodesSuz(const QString& orderId, const QString& gtin,
                                             const QString& quantity, const QString& folder,
                                             const QString& fileName)
{
    // The OMS id and token are read from the form for each call, so every row of a long run uses
    // the values that stand there at that moment.
    const CodeDownload::Session session{m_form.edOMS_ID->text(), m_form.edToken->text()};
    CodeDownload::Result r = CodeDownload::GetCodesSuz(session, orderId, gtin, quantity, folder, fileName,
                                                       QDateTime::currentDateTime());
    // The status line is replaced only when the result brings a text; otherwise the warning set
    // before the download stays.
    if (!r.lbErr.isEmpty())
        m_form.lbErr->setText(r.lbErr);
    return r;
}

void TSuzOrders::markDownloaded(int row)
{
    platform::StringGrid& g = *m_form.sgZakaz;
    platform::StringGrid& shadow = *m_form.sgZakazShad;
    // Read before the loop, because the loop overwrites column 9. A row with 50 available ends
    // with 50 in column 8, 0 in column 9 and the status "Получен".
    const QString received = g.Cells(9, row);
    const std::pair<int, QString> cells[] = {{8, received}, {9, u"0"_s}, {6, u"Получен"_s}};
    for (const auto& [col, text] : cells) {
        g.setCells(col, row, text);
        // The shadow grid gets the same cells at the same row index; the test keeps the write
        // inside it when it has fewer rows.
        if (row < shadow.RowCount())
            shadow.setCells(col, row, text);
    }
}

// The session guard before a download; without a client token the status line says
// so and nothing is fetched.
bool TSuzOrders::downloadSessionReady()
{
    TSUZ_Form& f = m_form;
    f.lbErr->clear();
    setRedText(f.lbErr);
    if (!btnProverkaClick())
        return false;
    // The guard's success alone is not enough: the requests carry the token from this field, so it
    // is checked after the guard has run.
    if (f.edToken->text().isEmpty()) {
        f.lbErr->setText(kNoToken);
        return false;
    }
    return true;
}

void TSuzOrders::btnGetKodeClick()
{
    TSUZ_Form& f = m_form;
    platform::StringGrid& g = *f.sgZakaz;
    QString chosen, folder;
    // The folder comes before the session guard, so a cancelled dialog ends the click without
    // touching the session.
    GetSaveFolder(chosen, folder);
    if (folder.isEmpty())
        return;
    if (!downloadSessionReady())
        return;
    f.lbErr->clear();
    QStringList ordinary, sets;
    std::optional<platform::ScopedHourglass> busy(std::in_place);
    platform::pumpEvents();

    // A refused row of a run over several rows: the user decides whether the run goes on.
    const auto goOn = [&f](const CodeDownload::Result& r) {
        const auto answer = platform::prompt().messageBox(
            u"ОШИБКА "_s + QString::number(r.code) + u"\r\n"_s + r.result + u"\r\nПродолжить получение?"_s,
            kDownloadError, platform::Button::Yes | platform::Button::No, platform::MsgType::Error);
        f.lbErr->setText(r.result);
        return answer == platform::ModalResult::Yes;
    };
    // An empty optional means that no file name could be made and nothing was requested; any other
    // outcome, refusals included, comes back as a result whose code the caller must check. Only
    // the sub-order mode passes a chosen name.
    const auto download = [&](int row, const QString& chosenName) -> std::optional<CodeDownload::Result> {
        const QString name = SaveCodesFile(
            folder, CodeDownload::DefaultName(g.Cells(1, row), g.Cells(3, row), g.Cells(9, row)), chosenName);
        if (name.isEmpty())
            return std::nullopt;
        f.lbErr->setText(kWarning);
        platform::pumpEvents();
        return GetCodesSuz(g.Cells(1, row), g.Cells(3, row), g.Cells(9, row), folder, name);
    };

    // One row of a run over several rows: its result when its file was written;
    // nothing for a row skipped or refused, and `stop` when the user ends the run.
    const auto runRow = [&](int row, bool& stop) -> std::optional<CodeDownload::Result> {
        auto r = download(row, QString());
        if (!r)
            return std::nullopt;
        if (r->code != 200) {
            stop = !goOn(*r);
            return std::nullopt;
        }
        // The station answered but no file was written. The row is passed over without being
        // marked, so it stays downloadable for the next run.
        if (!r->saved())
            return std::nullopt;
        return r;
    };

    const int mode = cbViborKod->currentIndex();
    // The sub-order mode tells its own failures and returns, so downloadEnding follows only a
    // saved file. The other two modes go there even when nothing was received.
    if (mode == 1) {
        const int row = g.Row();
        if (row < 1 || !downloadable(g, row))
            return;
        f.lbErr->setText(kWarning);
        const auto r = download(row, chosen);
        if (!r)
            return;
        if (r->code == 0) {
            platform::prompt().showMessage(kNoStation);
            return;
        }
        if (r->code != 200) {
            platform::prompt().showMessage(u"ОШИБКА ("_s + QString::number(r->code) + u")!\r\n"_s +
                                           r->result);
            return;
        }
        if (!r->saved()) {
            platform::prompt().showMessage(u"Ошибка при получении подзаказа. Попробуйте скачать повторно"_s);
            return;
        }
        markDownloaded(row);
        ordinary << r->result;
        platform::pumpEvents();
    } else if (mode == 0) {
        // A current row of 0 is the header and is replaced by row 1. The loop then takes every
        // downloadable row with this order number, wherever it stands in the grid.
        const QString order = g.Cells(1, std::max(1, g.Row()));
        for (int row = 1; row < g.RowCount(); ++row) {
            if (g.Cells(1, row) != order || !downloadable(g, row))
                continue;
            bool stop = false;
            const auto r = runRow(row, stop);
            // Leaves the loop but not the method: the files saved before the stop are still
            // reported and offered for opening.
            if (stop)
                break;
            if (!r)
                continue;
            ordinary << r->result;
            markDownloaded(row);
        }
    } else if (mode == 2) {
        // The bar moves for skipped rows too. With a RowCount of 4 it starts at 1 and the three
        // data rows take it to 2, 3 and 4, its maximum; the lower bound of 1 keeps the range valid
        // for an empty grid.
        pbStat->setRange(1, std::max(1, g.RowCount()));
        pbStat->setValue(1);
        pbStat->show();
        // Sets are kept apart only for these two groups; elsewhere a row with "Набор" in column 16
        // goes to the ordinary files.
        const bool setGroup = Shoes::KodTG == u"lp"_s || Shoes::KodTG == u"perfumery"_s;
        for (int row = 1; row < g.RowCount(); ++row) {
            pbStat->setValue(std::min(pbStat->maximum(), pbStat->value() + 1));
            if (!downloadable(g, row))
                continue;
            // The warning stands before the name is made, also for a row whose name fails.
            f.lbErr->setText(kWarning);
            bool stop = false;
            const auto r = runRow(row, stop);
            if (stop)
                break;
            if (!r)
                continue;
            (setGroup && g.Cells(16, row) == u"Набор"_s ? sets : ordinary) << r->result;
            markDownloaded(row);
            g.setRow(row);
        }
    }
    // The hourglass ends here because downloadEnding puts questions to the user.
    busy.reset();
    downloadEnding(ordinary, sets);
}

void TSuzOrders::downloadEnding(const QStringList& ordinary, const QStringList& sets)
{
    TSUZ_Form& f = m_form;
    pbStat->setValue(0);
    pbStat->hide();
    platform::pumpEvents();
    // markDownloaded has changed statuses in the grid, so the status filter is filled again from
    // it.
    SUZ_Unit::FillStatusZakaz(*f.sgZakaz, *cbStatusZakaz);
    m_form.sgZakazClick();
    platform::pumpEvents();
    f.sbBalansClick();

    const int files = int(ordinary.size() + sets.size());
    if (files == 0) {
        platform::prompt().messageBox(u"Не удалось получить ни одного заказа. Попробуйте позже"_s,
                                      kDownloadError, platform::Button::OK, platform::MsgType::Information);
        f.lbErr->clear();
        return;
    }
    // Only a single ordinary file takes the short way. A single set file goes on to the merged
    // copy and openSeveralFiles, which knows how to treat sets.
    if (ordinary.size() == 1 && sets.isEmpty()) {
        if (askNextSteps(u"Коды маркировки успешно сохранены в файл\r\n"_s + ordinary.front() +
                         u"\r\n\r\nВы хотите продолжить работу с кодами?"_s) == platform::ModalResult::Yes)
            openOneFile(ordinary.front());
        return;
    }
    // Done before the question, so the merged copy does not depend on whether the user goes on
    // working with the codes.
    CodeDownload::SaveMergedCopy(sets, ordinary,
                                 MainParts && MainParts->INN_CZ ? MainParts->INN_CZ->text() : QString(),
                                 QDateTime::currentDateTime());
    if (askNextSteps(u"Все заказы успешно сохранены\r\nВсего создано файлов "_s + QString::number(files) +
                     u" шт.\r\n\r\nВы хотите продолжить работу с кодами?"_s) == platform::ModalResult::Yes)
        openSeveralFiles(ordinary, sets);
}

void TSuzOrders::openOneFile(const QString& path)
{
    TMainParts* main = MainParts;
    if (!main)
        return;
    const QStringList lines = KodFile::Read(path);
    // Clearing has to come before the filling; in the reverse order it would act on the codes just
    // loaded.
    main->btnClearClick();
    main->sgKodZ->setColCount(3);
    main->sgKod->setShowGrid(true);
    CodeDownload::FillCodeGrid(*main->sgKod, lines);
    main->refreshCommandState();
    main->CorrektColumn();
    if (main->sBarPanel1)
        main->sBarPanel1->setText(path);
    if (main->sBarPanel0)
        main->sBarPanel0->setText(u"Загружен файл: "_s);
    m_form.close();
}

void TSuzOrders::openSeveralFiles(const QStringList& ordinary, const QStringList& sets)
{
    TMainParts* main = MainParts;
    if (!main)
        return;
    main->btnClearClick();
    main->sgKodZ->setColCount(3);
    main->sgKod->setShowGrid(true);
    const auto linesOf = [](const QStringList& files) {
        QStringList lines;
        for (const QString& file : files) {
            bool ok = false;
            const QStringList read = KodFile::Read(file, &ok);
            // A file that cannot be read adds nothing, and the others are still loaded, one after
            // another in download order.
            if (ok)
                lines += read;
        }
        return lines;
    };
    // The main grid takes the ordinary codes when there are any, otherwise the sets. With three
    // ordinary files and one set file the grid gets the three, and the set goes to ShowSetCodes
    // below, provided that hook is installed.
    CodeDownload::FillCodeGrid(*main->sgKod, linesOf(ordinary.isEmpty() ? sets : ordinary));
    main->CorrektColumn();
    if (!ordinary.isEmpty() && !sets.isEmpty() && ShowSetCodes)
        ShowSetCodes(linesOf(sets));
    // The buttons follow the codes now in the grid, as after opening one file.
    main->refreshCommandState();
    m_form.close();
}

void TSuzOrders::btnGetKodeTwiseClick()
{
    TSUZ_Form& f = m_form;
    platform::StringGrid& g = *f.sgZakaz;
    // A current row of 0 becomes row 1; in a grid with only a header that is already past the end,
    // so the next test returns.
    const int row = std::max(1, g.Row());
    if (row >= g.RowCount())
        return;
    QString fileName, folder;
    GetSaveFolder(fileName, folder);
    if (folder.isEmpty())
        return;
    // The name made here serves the length test, which runs before the session guard, so a path
    // that is too long ends the click before any request.
    if (fileName.isEmpty())
        fileName = CodeDownload::RepeatName(g.Cells(1, row), g.Cells(3, row), g.Cells(7, row));
    if (CodeDownload::PathTooLong(folder, fileName)) {
        platform::prompt().showMessage(CodeDownload::LongPathMessage(folder, fileName));
        return;
    }
    if (!downloadSessionReady())
        return;
    const QString omsId = f.edOMS_ID->text();
    SUZ_Unit::SuzRequest request;
    request.clientToken = f.edToken->text();
    request.pathAndQuery = u"/api/v3/order/codes/blocks?omsId="_s + omsId + u"&orderId="_s + g.Cells(1, row) +
                           u"&gtin="_s + g.Cells(3, row);
    // The same request object is used again for every block: the token stays in it and only the
    // path is replaced.
    const SUZ_Unit::SuzAnswer listed = SUZ_Unit::SendSuz(request);
    const CodeDownload::Blocks blocks =
        CodeDownload::ReadBlocks(listed.code, listed.text, omsId, g.Cells(3, row), g.Cells(1, row));
    // No block ids means nothing to fetch; ReadBlocks received the answer's code and text and
    // supplies the message shown.
    if (blocks.ids.isEmpty()) {
        platform::prompt().showMessage(blocks.message);
        return;
    }
    f.lbErr->setText(kWarning);
    std::optional<platform::ScopedHourglass> busy(std::in_place);
    platform::pumpEvents();
    // An unexpected failure here ends the download quietly: the status line is
    // cleared and the cursor restored, the files already written stay.
    try {
        for (int i = 0; i < blocks.ids.size(); ++i) {
            // The hourglass was dropped before the question about the previous block, so it is set
            // up again from the second block on.
            if (!busy)
                busy.emplace();
            const QString orderId = g.Cells(1, row), gtin = g.Cells(3, row);
            request.pathAndQuery = u"/api/v3/order/codes/retry?omsId="_s + omsId + u"&orderId="_s + orderId +
                                   u"&gtin="_s + gtin + u"&blockId="_s + blocks.ids[i];
            const SUZ_Unit::SuzAnswer a = SUZ_Unit::SendSuz(request);
            // Which block failed shows in the status line; the files of the blocks before it stay.
            const QString failed = u"Блок "_s + QString::number(i + 1) + u" из "_s +
                                   QString::number(blocks.ids.size()) + u" не получен"_s;
            // The failures below share one order: status line, cursor, message box. Resetting busy
            // first keeps the box from appearing under the hourglass. With i = 1 and three blocks
            // the line reads "Блок 2 из 3 не получен".
            if (a.code == 0) {
                f.lbErr->setText(failed);
                busy.reset();
                platform::prompt().showMessage(
                    u"Не удалось отправить запрос. Проверьте доступность интернета"_s);
                return;
            }
            if (a.code != 200) {
                const QString error = CodeDownload::FirstGlobalError(a.text);
                f.lbErr->setText(u"Ошибка получения кодов ("_s + QString::number(a.code) + u") "_s + error +
                                 u"\r\n"_s + failed);
                busy.reset();
                platform::prompt().showMessage(u"Ошибка!!!  "_s + error);
                return;
            }
            const QStringList lines = CodeDownload::CodeLines(a.text.toUtf8());
            if (lines.isEmpty()) {
                f.lbErr->setText(failed);
                busy.reset();
                platform::prompt().showMessage(kEmptyAnswer);
                return;
            }
            // Checked before saving, so a block with a bad code leaves no file behind.
            if (const QString bad = KodFile::BadCode(lines); !bad.isEmpty()) {
                f.lbErr->setText(failed);
                busy.reset();
                platform::prompt().showMessage(KodFile::BadCodeMessage(bad));
                return;
            }
            // RepeatName gets the same order, GTIN and quantity for each block of the row, so
            // UniqueName is needed to keep a later block from taking the file name of an earlier
            // one.
            const QString name =
                CodeDownload::UniqueName(folder, CodeDownload::RepeatName(orderId, gtin, g.Cells(7, row)));
            // The folder test stands first on purpose: a name that fails it never reaches Save.
            if (!CodeDownload::InsideFolder(name) || !KodFile::Save(folder + name, lines)) {
                f.lbErr->setText(failed);
                busy.reset();
                platform::prompt().showMessage(
                    u"Не удалось сохранить коды маркировки из заказа. Попробуйте снова"_s);
                return;
            }
            const QString path = folder + name;
            f.lbErr->setText(u"КМ успешно сохранены в файл "_s + path);
            busy.reset();
            // The question comes after every block. Any answer but Yes ends the run with the
            // remaining blocks not fetched; the file just saved stays.
            if (askNextSteps(u"Коды маркировки успешно сохранены в файл\r\n"_s + path +
                             u"\r\n\r\nВы хотите продолжить с ними работу прямо сейчас?"_s) !=
                platform::ModalResult::Yes) {
                f.lbErr->clear();
                return;
            }
            if (TMainParts* main = MainParts) {
                if (main->sBarPanel1)
                    main->sBarPanel1->setText(path);
                if (main->sBarPanel0)
                    main->sBarPanel0->setText(u"Загружен файл: "_s);
                main->btnClearClick();
                main->sgKod->setShowGrid(true);
                CodeDownload::FillCodeGrid(*main->sgKod, lines);
                main->sgKod->setColWidths(2, 790);
                f.lbErr->clear();
                main->refreshCommandState();
                main->CorrektColumn();
            }
            f.close();
        }
    } catch (...) {
        busy.reset();
        f.lbErr->clear();
    }
}
