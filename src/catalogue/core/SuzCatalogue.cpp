/*
 * Connects the code-ordering form with the national catalogue: it looks up a card by GTIN and
 * shows it, fills a grid row from it or hands back its data. Requests go through cardRequest,
 * while CardReport turns the answers into report lines, grid cells or a code. The search button
 * leads through sbSearchGtinClick to InfoOneTovarGS1, which fills the shared InfoKM window and
 * lets showLinks set its page and photo tabs. The other lookups give their caller a result or a
 * status code. installSuzCatalogue has to run before suzCatalogue returns a part.
 */
#include "catalogue/core/SuzCatalogue.h"

#include "catalogue/core/CardReport.h"
#include "catalogue/core/NK_ALL.h"
#include "common/Hosts.h"
#include "common/HttpErrors.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "common/SuzUnit.h"
#include "operator/InfoKM.h"
#include "operator/SUZ_Form.h"
#include "platform/Guarded.h"
#include "platform/HttpRequest.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The part is a child of the form and is destroyed with it; QPointer then turns null instead of
// dangling.
QPointer<TSuzCatalogue> g_part;

const QString kCrLf = u"\r\n"_s;

// The box layout that holds the widget, searched from the widget's parent down.
QBoxLayout* boxOf(QLayout* layout, QWidget* w)
{
    if (!layout)
        return nullptr;
    // indexOf finds only direct items of a layout, so nested layouts need the recursion below. An
    // item that is a widget has no layout and gives null, which the first test ends.
    if (auto* box = qobject_cast<QBoxLayout*>(layout); box && box->indexOf(w) >= 0)
        return box;
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* found = boxOf(layout->itemAt(i)->layout(), w))
            return found;
    return nullptr;
}

// The GTIN is percent-encoded because it can be text typed into the combo box. The path must
// already end with the "gtin=" parameter.
NK_ALL::Answer cardRequest(const QString& path, const QString& gtin, const QString& token,
                           NK_ALL::LogRecord log)
{
    NK_ALL::Request r;
    r.url = Hosts::NationalCatalogue() + path + QString::fromLatin1(QUrl::toPercentEncoding(gtin));
    r.token = token;
    r.keepAliveTimeout = 300;
    r.log = log;
    return NK_ALL::Send(r);
}

} // namespace

// The part itself stays hidden; what the user sees is the button, placed on the parent of the GTIN
// box. Without a box the button belongs to the form, and without a box layout around it the button
// gets no place in any layout.
TSuzCatalogue::TSuzCatalogue(TSUZ_Form& form, const SuzCardListControls& controls)
    : QWidget(&form), m_form(form), m_controls(controls)
{
    setObjectName(u"SuzCatalogue"_s);
    hide();
    QComboBox* gtinBox = controls.cbGtin;
    cbGtin = gtinBox;
    QWidget* owner = gtinBox ? gtinBox->parentWidget() : &form;
    sbSearchGtin = new QToolButton(owner);
    sbSearchGtin->setObjectName(u"sbSearchGtin"_s);
    sbSearchGtin->setText(u"?"_s);
    sbSearchGtin->setToolTip(u"Информация о товаре в национальном каталоге"_s);
    if (gtinBox)
        if (QBoxLayout* box = boxOf(owner->layout(), gtinBox))
            box->insertWidget(box->indexOf(gtinBox) + 1, sbSearchGtin);
    connect(sbSearchGtin, &QToolButton::clicked, this,
            platform::guarded(this, &TSuzCatalogue::sbSearchGtinClick));
    buildCardListControls();
}

// Both requests go out without authorisation, since the addresses come from the card and not from
// the program's own hosts. Without a page address the page tab keeps its state, but the photo tab
// is set on every call, so with several cards the last one decides it.
void TSuzCatalogue::showLinks(const QString& goodUrl, bool hasUrl, const QString& goodImg, bool hasImg)
{
    QTabWidget* tabs = InfoKM->pcInfo;
    if (hasUrl) {
        // The page is checked with a plain request to the site's ASCII host; there is no
        // web engine, so the tab offers the link to the user's browser.
        NK_ALL::Request r;
        r.url = platform::HttpRequest::asciiUrl(goodUrl);
        r.auth = NK_ALL::Auth::None;
        r.keepAliveTimeout = 120;
        r.log = NK_ALL::LogRecord::None;
        r.keepBytes = true;
        // Caps the answer at 16 MiB (16 shifted left by 20 bits is 16777216 bytes); the photo
        // request uses the same limit.
        r.maxAnswerBytes = qint64(16) << 20;
        const bool shown = NK_ALL::Send(r).code == 200;
        if (shown) {
            // The address stands both inside the href quotes and as visible text, so characters
            // such as & and the quote must be escaped for the markup to hold.
            const QString escaped = goodUrl.toHtmlEscaped();
            InfoKM->wbKatalog->setHtml(
                u"<p>Карточка товара на сайте национального каталога:</p><p><a href=\""_s + escaped +
                u"\">"_s + escaped + u"</a></p>"_s);
        }
        tabs->setTabVisible(tabs->indexOf(InfoKM->tsKatalog), shown);
    }
    bool photo = false;
    if (hasImg) {
        NK_ALL::Request r;
        r.url = goodImg;
        r.auth = NK_ALL::Auth::None;
        r.keepAliveTimeout = 120;
        r.log = NK_ALL::LogRecord::None;
        r.keepBytes = true;
        r.maxAnswerBytes = qint64(16) << 20;
        const NK_ALL::Answer a = NK_ALL::Send(r);
        QImage picture;
        // Code 200 alone is not enough: bytes that QImage cannot decode leave the photo tab
        // hidden.
        if (a.code == 200 && picture.loadFromData(a.bytes)) {
            // The resource name must equal the src of the img tag below, or the browser will not
            // find the picture.
            const QUrl name(u"card-picture"_s);
            InfoKM->wbFoto->document()->addResource(QTextDocument::ImageResource, name, picture);
            InfoKM->wbFoto->setHtml(u"<img src=\"card-picture\">"_s);
            photo = true;
        }
    }
    tabs->setTabVisible(tabs->indexOf(InfoKM->tsFoto), photo);
}

// A mode other than 0 starts a new report and opens the window. Mode 0 adds the card to the report
// already there, after two empty lines, and does not open the window itself.
void TSuzCatalogue::InfoOneTovarGS1(const QString& gtin, int mode)
{
    if (!InfoKM)
        return;
    m_form.lbErr->clear();
    const bool fresh = mode != 0;
    const NK_ALL::Answer a =
        cardRequest(u"/v3/product?gtin="_s, gtin, Shoes::TokenCRPT, NK_ALL::LogRecord::Catalogue);
    if (a.code == 0) {
        platform::prompt().showMessage(u"Национальный каталог не доступен или отсутствует интернет"_s);
        return;
    }
    // 429 is let through here because the request limit has its own branch, which shows the
    // waiting time in the report.
    if (a.code != 200 && a.code != 429) {
        QString text = u"Ошибка получения данных из GS1 РУС ("_s + QString::number(a.code) + u"). "_s +
                       SUZ_Unit::HttpResultText(a.code);
        const QString errors = NK_ALL::ResultErrorsText(a.text);
        if (!errors.isEmpty())
            text += kCrLf + errors;
        platform::prompt().showMessage(text);
        return;
    }
    if (a.code == 429) {
        const int wait = CardReport::RetryAfterSeconds(a.header(u"retry-after"_s));
        SUZ_Unit::MessageDlgCenter(
            u"Информация по GTIN, не принадлежащих производителю, ограничена со стороны GS1"_s + kCrLf +
                u"Следующий запрос будет возможен через "_s + QString::number(wait) + u" сек."_s,
            platform::MsgType::Warning, platform::Button::OK | platform::Button::Cancel);
        InfoKM->clearReport();
        CardReport::AppendRateLimit(InfoKM->report, wait);
        InfoKM->showReport();
        if (fresh)
            InfoKM->ShowModal();
        return;
    }
    const QString shown = CardReport::ShownGtin(gtin);
    InfoKM->edEanT->setText(shown);
    if (fresh) {
        InfoKM->clearReport();
    } else {
        InfoKM->report.add(QString());
        InfoKM->report.add(QString());
    }
    const QList<CardReport::Links> links = CardReport::Append(InfoKM->report, a.text, shown);
    // The tabs are set and the report is shown before ShowModal, which does not return until the
    // window is closed.
    for (const CardReport::Links& l : links)
        showLinks(l.goodUrl, l.hasUrl, l.goodImg, l.hasImg);
    InfoKM->showReport();
    if (fresh)
        InfoKM->ShowModal();
}

void TSuzCatalogue::sbSearchGtinClick()
{
    // 13 characters are taken as an EAN-13 and 14 as a GTIN. For any other length the message
    // appears and the focus returns to the box.
    const QString gtin = cbGtin ? cbGtin->currentText().trimmed() : QString();
    if (gtin.size() != 13 && gtin.size() != 14) {
        platform::prompt().showMessage(u"Введите ГТИН или EAN-13 для просмотра реквизитов"_s);
        if (cbGtin)
            cbGtin->setFocus();
        return;
    }
    InfoOneTovarGS1(gtin, 1);
}

// Returns 200 when the answer was handed to FillRow, and 0 when the grids are missing, no answer
// came or the card is empty. 65535 means the user declined the wait. 429 means the wait is over
// but the row is still unfilled, so the same GTIN has to be asked again. Any other value is the
// HTTP code.
int TSuzCatalogue::InfoTovarGS_sgKod(const QString& gtin, int row)
{
    if (!MainParts || !MainParts->sgKod || !MainParts->sgKodZ)
        return 0;
    NK_ALL::Answer a =
        cardRequest(u"/v3/feed-product?gtin="_s, gtin, Shoes::TokenCRPT, NK_ALL::LogRecord::Catalogue);
    if (a.code == 0)
        platform::prompt().showMessage(
            u"Сервер Национального каталога не доступен или отсутствует интернет"_s);
    // The public answer replaces the first one, so the checks below, the request limit included,
    // apply to it.
    if (a.code == 403) // another producer's card: the public card instead
        a = cardRequest(u"/v3/product?gtin="_s, gtin, Shoes::TokenCRPT, NK_ALL::LogRecord::Catalogue);
    if (a.code == 429) {
        int wait = 0;
        const QString retryAfter = a.header(u"retry-after"_s);
        // Without the header the wait stays 0; a header that yields no positive number gives 120
        // seconds.
        if (!retryAfter.isEmpty()) {
            wait = CardReport::RetryAfterSeconds(retryAfter);
            if (wait <= 0)
                wait = 120;
        }
        const platform::ModalResult go = SUZ_Unit::MessageDlgCenter(
            u"Информация по GTIN, не принадлежащих производителю, ограничена со стороны GS1 100 запросами "_s +
                kCrLf + u"Для продолжения заполнения требуется перерыв "_s + QString::number(wait) +
                u" сек."_s + kCrLf + u"Вы уверены, что готовы к такому ожиданию?"_s,
            platform::MsgType::Warning, platform::Button::OK | platform::Button::Cancel);
        if (go != platform::ModalResult::OK)
            return 65535;
        QPlainTextEdit* mSleep = MainParts->mSleep;
        if (mSleep) {
            mSleep->setPlainText(QString::number(wait));
            mSleep->show();
        }
        // Counts down to 0 inclusive, so a wait of 30 makes 31 passes. pumpWait and pumpEvents
        // keep the window handling events meanwhile, and the countdown field is optional.
        for (int count = wait; count >= 0; --count) {
            platform::pumpWait(1000);
            if (mSleep)
                mSleep->setPlainText(QString::number(count));
            platform::pumpEvents();
        }
        if (mSleep)
            mSleep->hide();
        return 429;
    }
    if (a.code != 200)
        return a.code;
    if (a.text.trimmed() == u"{}"_s)
        return 0;
    // An answer that cannot be read leaves the rest of the row empty.
    CardReport::FillRow(*MainParts->sgKod, *MainParts->sgKodZ, row, a.text);
    return 200;
}

// Shows no message. An empty card "{}" gives an empty answer while the code stays 200, so the
// caller must look at both.
void TSuzCatalogue::GetJsonTovarGS(const QString& gtin, bool own, QString& answer, int& code)
{
    const NK_ALL::Answer a = cardRequest(own ? u"/v3/feed-product?gtin="_s : u"/v3/product?gtin="_s, gtin,
                                         Shoes::TokenCRPT, NK_ALL::LogRecord::Catalogue);
    code = a.code;
    answer = a.code == 200 && a.text.trimmed() != u"{}"_s ? a.text : QString();
}

// Every failure, and an empty card too, gives an empty text without a message.
QString TSuzCatalogue::GetTNVEDGs(const QString& gtin)
{
    const NK_ALL::Answer a =
        cardRequest(u"/v3/product?gtin="_s, gtin, Shoes::TokenCRPT, NK_ALL::LogRecord::None);
    if (a.code != 200 || a.text.trimmed() == u"{}"_s)
        return {};
    return CardReport::TnvedOf(a.text);
}

void installSuzCatalogue(TSUZ_Form& form, const SuzCardListControls& controls)
{
    g_part = new TSuzCatalogue(form, controls);
    // Set from the same object as g_part, so the card-list side and suzCatalogue refer to one
    // part.
    SuzCardList = g_part.data();
}

void installSuzCatalogue(TSUZ_Form& form, QComboBox* gtinBox)
{
    // Only the GTIN box is given; the other controls keep the defaults of the structure.
    SuzCardListControls controls;
    controls.cbGtin = gtinBox;
    installSuzCatalogue(form, controls);
}

// Null before installation and again once the form has been destroyed, so callers have to test it.
TSuzCatalogue* suzCatalogue()
{
    return g_part.data();
}
