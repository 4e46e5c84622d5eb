// The session window's search of the participant's own codes.
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/ExchangeLog.h"
#include "common/Hosts.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "operator/OperatorSettings.h"
#include "operator/OwnCodes.h"
#include "operator/SUZ_Form.h"
#include "platform/DateBox.h"
#include "platform/Guarded.h"
#include "platform/HttpRequest.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Searches the participant's own marking codes by a filter and puts the result into the main
// window's code grid. buildOwnCodes creates the filter controls, and GetMyCisTrueApi copies them
// into one OwnCodes::Filter, asks page after page with it, gathers the rows and writes them out
// through fillCodeGrid at the end. Events are pumped between pages, so lockCisSearch disables the
// controls and closeEvent refuses to close until the search is over. SUZ_Unit::StopFlag, the
// progress panel and stepGauge are shared with the journal. MyCISReturn fills the same grid from a
// single request for sold codes.
QComboBox* fixedList(QWidget* parent, const QString& name, const QStringList& items, int selected)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setCurrentIndex(selected);
    return c;
}

// Sends one search body and returns the HTTP result code, with the response text in `answer`. A
// code of 0 means that no answer came, and callers must test for it before reading the text.
int post(const QByteArray& body, const QString& token, QString& answer)
{
    platform::HttpRequest http;
    http.KeepAliveTimeout = 100;
    http.Log = SUZ_Unit::LogEnabled();
    http.Headers << u"Authorization: Bearer "_s + token;
    http.Document = body;
    http.HTTPMethod(u"POST"_s, Hosts::TrueApi() + QString::fromLatin1(OwnCodes::kSearchPath));
    answer = http.ResponseText();
    return http.ResultCode;
}

// Writes the rows into the main code grid (numbers in column 0), fits the columns,
// hides those narrower than 20 and gives the header grid the widths and the titles
// of the visible columns; then the main window's commands follow the new content.
void fillCodeGrid(TMainParts& main, std::vector<QStringList>& rows, const QStringList& titles)
{
    // Without both grids nothing is written, not even the row numbers.
    if (!main.sgKod || !main.sgKodZ)
        return;
    const int cols = int(titles.size());
    platform::StringGrid& kod = *main.sgKod;
    kod.beginUpdate();
    kod.setColCount(cols);
    kod.setRowCount(int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        // Overwrites the first element of the caller's row, so each row must have at least one.
        // Numbering starts at 1 in grid row 0, because the titles live in the separate header
        // grid.
        rows[i][0] = QString::number(i + 1);
        kod.setRows(int(i), rows[i]);
    }
    kod.endUpdate();
    main.sgKodZ->setColCount(cols);
    for (int c = 0; c < cols; ++c) {
        main.AutoSizeGridColumn(&kod, c);
        // A width of 19 becomes -1, which marks the column as hidden for the title loop below; a
        // width of 20 stays.
        if (kod.ColWidths(c) < 20)
            kod.setColWidths(c, -1);
    }
    // The number column is narrow when there are few rows and may just have been hidden; it is
    // brought back at a width of 22.
    if (kod.ColWidths(0) < 0)
        kod.setColWidths(0, 22);
    // Runs as a second pass because the header must copy the final widths, including the one
    // restored for column 0. Hidden columns get an empty title.
    for (int c = 0; c < cols; ++c) {
        main.sgKodZ->setColWidths(c, kod.ColWidths(c));
        main.sgKodZ->setCells(c, 0, kod.ColWidths(c) < 0 ? QString() : titles[c]);
    }
    main.refreshCommandState();
}

} // namespace

// Needs gbMyCis with a horizontal layout and an existing btnGetMyCIS, which is moved into a frame
// here. The signals are connected last, so setting the initial values does not run the handlers.
void TSUZ_Form::buildOwnCodes()
{
    auto* box = static_cast<QHBoxLayout*>(gbMyCis->layout());
    pOtbor = new QFrame(gbMyCis);
    pOtbor->setObjectName(u"pOtbor"_s);
    auto* otbor = new QVBoxLayout(pOtbor);
    otbor->setContentsMargins(0, 0, 0, 0);

    auto* first = new QHBoxLayout;
    // The selected indexes of the status and emission lists go into the filter as they are, so the
    // order of the captions is part of the query.
    cbStatKM = fixedList(pOtbor, u"cbStatKM"_s, OwnCodes::StatusCaptions(), 3);
    cbTipEmiss = fixedList(pOtbor, u"cbTipEmiss"_s, OwnCodes::EmissionCaptions(), 0);
    // The position is the value sent on: 0 for any state, 1 for codes in an aggregate, 2 for codes
    // outside one. Reordering the items would change what is asked for.
    cbAgr = fixedList(pOtbor, u"cbAgr"_s, {u"Любое состояние"_s, u"В агрегате"_s, u"Не в агрегате"_s}, 0);
    cbKITU = new QCheckBox(u"Только упаковки"_s, pOtbor);
    cbKITU->setObjectName(u"cbKITU"_s);
    cbKITU->setToolTip(u"Запрашивать только упаковки"_s);
    first->addWidget(new QLabel(u"Статус КМ: "_s, pOtbor));
    first->addWidget(cbStatKM);
    first->addWidget(new QLabel(u"Тип эмиссии: "_s, pOtbor));
    first->addWidget(cbTipEmiss);
    first->addWidget(new QLabel(u"Агрегация:  "_s, pOtbor));
    first->addWidget(cbAgr);
    first->addWidget(cbKITU);
    first->addStretch();
    otbor->addLayout(first);

    auto* second = new QHBoxLayout;
    InnEdit = new QLineEdit(pOtbor);
    InnEdit->setObjectName(u"InnEdit"_s);
    InnEdit->setMaxLength(12);
    InnEdit->setToolTip(u"ИНН производителя"_s);
    // Index 1 is what TypeEditChange and GetMyCisTrueApi take to mean the owner; index 0 is the
    // producer.
    TypeEdit = fixedList(pOtbor, u"TypeEdit"_s, {u"Производитель"_s, u"Собственник"_s}, 0);
    TypeEdit->setEnabled(false);
    cbGtinSelect = new QCheckBox(pOtbor);
    cbGtinSelect->setObjectName(u"cbGtinSelect"_s);
    cbGtinSelect->setChecked(true);
    GtEdit = new QComboBox(pOtbor);
    GtEdit->setObjectName(u"GtEdit"_s);
    GtEdit->setEditable(true);
    GtEdit->setMinimumWidth(160);
    sbGtinfromFile = new QToolButton(pOtbor);
    sbGtinfromFile->setObjectName(u"sbGtinfromFile"_s);
    sbGtinfromFile->setText(u"..."_s);
    sbGtinfromFile->setToolButtonStyle(Qt::ToolButtonTextOnly);
    sbGtinfromFile->setToolTip(
        u"Загрузить список ГТИН из текстового файла\r\nКаждый ГТИН должен быть в отдельной "
        u"строке\r\nи состоять из 13 или 14 (первый 0) цифр"_s);
    cbDateEmis = new QCheckBox(u"Учитывать дату эмиссии"_s, pOtbor);
    cbDateEmis->setObjectName(u"cbDateEmis"_s);
    second->addWidget(new QLabel(u"ИНН: "_s, pOtbor));
    second->addWidget(InnEdit);
    second->addWidget(TypeEdit);
    second->addWidget(new QLabel(u"ГТИН: "_s, pOtbor));
    second->addWidget(cbGtinSelect);
    second->addWidget(GtEdit);
    second->addWidget(sbGtinfromFile);
    second->addWidget(cbDateEmis);
    second->addStretch();
    otbor->addLayout(second);

    pDateEmis = new QFrame(pOtbor);
    pDateEmis->setObjectName(u"pDateEmis"_s);
    auto* dates = new QHBoxLayout(pDateEmis);
    dates->setContentsMargins(0, 0, 0, 0);
    dtEmisN = platform::make<platform::DateBox>(pDateEmis, "dtEmisN");
    dtEmisN->setDate(QDate(2020, 1, 1));
    dtEmisEnd = platform::make<platform::DateBox>(pDateEmis, "dtEmisEnd");
    dtEmisEnd->setDate(QDate::currentDate());
    for (QDateEdit* d : {dtEmisN, dtEmisEnd})
        d->setDisplayFormat(Shoes::FS.shortDateFormat);
    dates->addWidget(new QLabel(u"С даты:"_s, pDateEmis));
    dates->addWidget(dtEmisN);
    dates->addWidget(new QLabel(u"по дату:"_s, pDateEmis));
    dates->addWidget(dtEmisEnd);
    dates->addStretch();
    // Matches the unticked cbDateEmis. The date boxes keep their values while hidden, and the
    // filter's useDates tells whether they count.
    pDateEmis->hide();
    otbor->addWidget(pDateEmis);

    pGetMyCis = new QFrame(gbMyCis);
    pGetMyCis->setObjectName(u"pGetMyCis"_s);
    auto* get = new QHBoxLayout(pGetMyCis);
    get->setContentsMargins(0, 0, 0, 0);
    btnGetMyCIS->setParent(pGetMyCis);
    get->addWidget(btnGetMyCIS);
    // Inserted at 0 and 1, the filter and the button come ahead of anything the layout already
    // holds; the stretch of 1 goes to the filter.
    box->insertWidget(0, pOtbor, 1);
    box->insertWidget(1, pGetMyCis);

    // Replaces any typed key except digits and Backspace with a null character. The INN as a whole
    // is still checked by OwnCodes::CheckInn before a search.
    platform::routeTypedKeys(InnEdit, [](QChar& key) {
        if (!platform::isDigitOrBackspace(key))
            key = QChar();
    });
    connect(btnGetMyCIS, &QToolButton::clicked, this, platform::guarded(this, &TSUZ_Form::btnGetMyCISClick));
    connect(TypeEdit, &QComboBox::currentIndexChanged, this,
            platform::guarded(this, &TSUZ_Form::TypeEditChange));
    connect(cbDateEmis, &QCheckBox::clicked, this, platform::guarded(this, &TSUZ_Form::cbDateEmisClick));
    connect(cbGtinSelect, &QCheckBox::clicked, this, platform::guarded(this, &TSUZ_Form::cbGtinSelectClick));
    connect(sbGtinfromFile, &QToolButton::clicked, this,
            platform::guarded(this, &TSUZ_Form::sbGtinfromFileClick));
}

void TSUZ_Form::TypeEditChange()
{
    // Choosing the owner puts in the INN shown in the main window, if there is one. Going back to
    // the producer changes only the tooltip and leaves the INN text as it is.
    if (TypeEdit->currentIndex() == 1) {
        TMainParts* main = MainParts;
        if (main && main->INN_CZ)
            InnEdit->setText(main->INN_CZ->text());
        InnEdit->setToolTip(u"ИНН собственника"_s);
    } else {
        InnEdit->setToolTip(u"ИНН производителя"_s);
    }
}

void TSUZ_Form::cbDateEmisClick()
{
    pDateEmis->setVisible(cbDateEmis->isChecked());
}

void TSUZ_Form::cbGtinSelectClick()
{
    if (cbGtinSelect->isChecked()) {
        GtEdit->show();
        sbGtinfromFile->show();
    } else {
        // Unticking also empties the list, so a GTIN list loaded from a file has to be loaded
        // again after the box is ticked once more.
        sbGtinfromFile->hide();
        GtEdit->clear();
        GtEdit->setEditText(QString());
        GtEdit->hide();
    }
}

void TSUZ_Form::sbGtinfromFileClick()
{
    const QString name = platform::prompt().openFile(
        u"Файл со списком ГТИН"_s,
        u"Список ГТИН через , ; или один ГТИН в каждой строке (*.csv, *.txt)|*.csv;*.txt"_s,
        AppSettings::read(OperatorSettings::PathGtin));
    if (name.isEmpty())
        return;
    // The folder is remembered before the file is opened, so the next dialog starts there even if
    // this file turns out to be unreadable.
    AppSettings::write(OperatorSettings::PathGtin, QFileInfo(name).absolutePath());
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        platform::prompt().showMessage(u"Не удалось открыть файл с перечнем ГТИН"_s);
        return;
    }
    QStringList lines;
    QTextStream in(&file);
    while (!in.atEnd())
        lines << in.readLine();
    const QStringList gtins = OwnCodes::GtinsFromLines(lines);
    // Returns before GtEdit is touched, so a file without GTINs leaves the earlier list in place.
    if (gtins.isEmpty()) {
        platform::prompt().showMessage(
            u"В выбранном файле ГТИН не найдены\r\nФайл должен состоять из одного ГТИН в каждой строке"_s);
        return;
    }
    GtEdit->clear();
    // Item 0 is a marker that stands for the whole list, and the GTINs follow from index 1.
    // GetMyCisTrueApi depends on this layout.
    GtEdit->addItem(OwnCodes::kLoadedList);
    GtEdit->addItems(gtins);
    GtEdit->setCurrentIndex(0);
}

// Keeps the filter and the buttons that would start another exchange out of reach while the search
// pumps events. sbStop is left out on purpose of the search: it must stay usable to end it.
void TSUZ_Form::lockCisSearch(bool locked)
{
    m_cisLocked = locked;
    for (QWidget* w :
         std::initializer_list<QWidget*>{sbGetGtin, sbAllDok, btnGetMyCIS, cmbCertificates, pOtbor})
        w->setEnabled(!locked);
}

void TSUZ_Form::closeEvent(QCloseEvent* event)
{
    // A close request can arrive through the pumped events in mid-search; ignoring it keeps the
    // window and its widgets there for the running loop.
    if (m_cisLocked) {
        event->ignore();
        return;
    }
    platform::TForm::closeEvent(event);
}

void TSUZ_Form::btnGetMyCISClick()
{
    GetMyCisTrueApi(Shoes::TokenCRPT);
}

void TSUZ_Form::GetMyCisTrueApi(const QString& token)
{
    lbErr->clear();
    // Only an INN of an INN's length and digits is sent.
    if (const QString why = OwnCodes::CheckInn(InnEdit->text()); !why.isEmpty()) {
        lbErr->setText(why);
        return;
    }
    // Filled once and used for every page, so all the requests belong to the same query.
    OwnCodes::Filter filter;
    filter.status = cbStatKM->currentIndex();
    filter.emissionType = cbTipEmiss->currentIndex();
    if (cbGtinSelect->isChecked() && !GtEdit->currentText().trimmed().isEmpty()) {
        // With the marker selected, every item after it is sent: three loaded GTINs make four
        // items, and the loop takes 1 to 3. Any other text counts as a single GTIN and goes
        // through PadGtin. An empty field adds no GTIN to the filter.
        if (GtEdit->currentText() == OwnCodes::kLoadedList) {
            for (int i = 1; i < GtEdit->count(); ++i)
                filter.gtins << GtEdit->itemText(i);
        } else {
            filter.gtins << OwnCodes::PadGtin(GtEdit->currentText());
        }
    }
    filter.packagesOnly = cbKITU->isChecked();
    filter.aggregation = cbAgr->currentIndex();
    filter.useDates = cbDateEmis->isChecked();
    filter.from = dtEmisN->date();
    filter.to = dtEmisEnd->date();
    filter.inn = InnEdit->text().trimmed();
    filter.owner = TypeEdit->currentIndex() == 1;
    filter.kodTG = Shoes::KodTG;

    TMainParts* main = MainParts;
    platform::ScopedHourglass busy;
    CodeGridKind::hold(CodeGridKind::Kind::CZ);
    SUZ_Unit::StopFlag = false;
    lockCisSearch(true);
    // finish is called explicitly on several paths and once more by the scope guard; this flag
    // makes the later calls do nothing.
    bool unlocked = false;
    const auto finish = [this, &unlocked] {
        if (unlocked)
            return;
        unlocked = true;
        lockCisSearch(false);
        SUZ_Unit::StopFlag = true;
    };
    // However the search ends, the window is unlocked again.
    const auto unlockAtEnd = qScopeGuard(finish);
    const QString noCodes = u"Коды маркировки в статусе \""_s + cbStatKM->currentText() + u"\" отсутствуют"_s;

    QString answer;
    // The two empty arguments ask for the first page; later requests pass the position that the
    // previous page returned.
    int code = post(OwnCodes::SearchBody(filter, {}, {}), token, answer);
    if (code == 0) {
        lbErr->setText(u"Сервер Честного знака не доступен или отсутствует интернет"_s);
        finish();
        return;
    }
    OwnCodes::Page page = OwnCodes::ReadPage(code, answer);
    if (code != 200 || !page.ok) {
        lbErr->setText(u"Ошибка получения кодов маркировки ("_s + QString::number(code) + u"):  "_s +
                       page.error);
        finish();
        return;
    }
    // Comes after the checks above, so a failed first request leaves the main window's codes
    // alone, while a valid but empty answer still clears them.
    if (main)
        main->btnClearClick();
    if (page.rows.empty()) {
        lbErr->setText(noCodes);
        finish();
        return;
    }
    pWait->show();
    // The rows are moved out, and `page` serves from here on only to hold the position and the
    // last-page mark.
    std::vector<QStringList> rows = std::move(page.rows);
    lbKol->setText(QString::number(rows.size()));
    Gauge1->setValue(10);
    platform::pumpEvents();
    // A result that fits on one page skips the loop entirely and goes straight to the grid.
    while (!page.isLastPage) {
        code = post(OwnCodes::SearchBody(filter, page.nextEmissionDate, page.nextSgtin), token, answer);
        if (code == 0) {
            platform::prompt().showMessage(u"Сервер Честного знака не доступен или отсутствует интернет"_s);
            // Failures from the second page on break instead of returning, so the codes gathered
            // so far still reach the grid.
            break;
        }
        OwnCodes::Page next = OwnCodes::ReadPage(code, answer);
        if (code != 200 || !next.ok) {
            platform::prompt().showMessage(u"Ошибка получения кодов маркировки ("_s + QString::number(code) +
                                           u") "_s + next.error);
            break;
        }
        if (next.rows.empty()) {
            lbErr->setText(noCodes);
            break;
        }
        // All three values must move on together; with the old position the next request would ask
        // for the same page again.
        page.isLastPage = next.isLastPage;
        page.nextEmissionDate = next.nextEmissionDate;
        page.nextSgtin = next.nextSgtin;
        for (QStringList& r : next.rows)
            rows.push_back(std::move(r));
        lbKol->setText(QString::number(rows.size()));
        stepGauge();
        platform::pumpEvents();
        // Tested right after the events are pumped, so a click on the stop button is seen here.
        // The page just received is already among the rows and is kept.
        if (SUZ_Unit::StopFlag) {
            lbKol->clear();
            Gauge1->setValue(0);
            pWait->hide();
            break;
        }
    }

    // The grid is written once with all the rows, so the numbering runs through all pages; 300
    // rows and then 200 give 1 to 500.
    if (main)
        fillCodeGrid(*main, rows, OwnCodes::Titles());
    lbKol->clear();
    Gauge1->setValue(0);
    pWait->hide();
    // Must come before close(): while the search is locked, closeEvent ignores the request and the
    // window would stay open.
    finish();
    close();
}

// Makes a single request and leaves the message line and the grids alone; judging the code and
// reading the answer is up to the caller.
int TSUZ_Form::GetOnlyAgregat(const QString& token, QString& answer)
{
    return post(OwnCodes::PackagesBody(Shoes::KodTG), token, answer);
}

void TSUZ_Form::MyCISReturn(const QString& kind, const QString& /*returnDate*/, const QString& token)
{
    // The list covers the group's receipts whatever the return's kind and date; the
    // kind only words the message when nothing was sold.
    platform::ScopedHourglass busy;
    platform::HttpRequest http;
    http.KeepAliveTimeout = 300;
    http.Log = SUZ_Unit::LogEnabled();
    http.Headers << u"Authorization: Bearer "_s + token;
    http.HTTPMethod(u"GET"_s, Hosts::TrueApi() + OwnCodes::SoldListPath(Shoes::KodTG));
    const int code = http.ResultCode;
    // Also covers 0, the code for no answer. The main window's codes are still untouched at this
    // point.
    if (code != 200) {
        platform::prompt().showMessage(u"Ошибка получения кодов маркировки ("_s + QString::number(code) +
                                       u")"_s);
        return;
    }
    OwnCodes::SoldCodes sold = OwnCodes::ReadSoldCodes(code, http.ResponseText());
    TMainParts* main = MainParts;
    // Runs before the test for rows, so the earlier codes are cleared even when nothing was sold.
    if (main)
        main->btnClearClick();
    if (sold.rows.empty()) {
        platform::prompt().showMessage(OwnCodes::NoSoldCodes(kind));
        return;
    }
    if (main)
        fillCodeGrid(*main, sold.rows, OwnCodes::SoldTitles());
    // Closes the window only if no own-codes search is holding it locked. The paths that end with
    // a message leave it open.
    close();
}
