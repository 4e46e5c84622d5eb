#include "catalogue/core/NkCardForm.h"

#include "catalogue/core/CatalogueSettings.h"
#include "catalogue/core/NkCardAnswers.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkEditorTools.h"
#include "catalogue/core/NkViews.h"
#include "catalogue/core/UpakForm.h"
#include "catalogue/core/UpakUnit.h"
#include "common/AppSettings.h"
#include "common/Hosts.h"
#include "common/MainHelpers.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "operator/SUZ_Form.h"
#include "platform/CertificateStore.h"
#include "platform/DateBox.h"
#include "platform/FormPlacement.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/KeyFilter.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;
using platform::guarded;

void NkDropDownBox::showPopup()
{
    if (onDropDown)
        onDropDown();
    QComboBox::showPopup();
}

// The editor pages' room: as high and as wide as the pages need, and a vertical
// scroll bar's width more, so that the bar a page squeezed by the window brings takes
// no width from the pages and gives none to the window.
//
// It also keeps the form's size while the user works: shown, the form takes the room
// its controls need (as far as the screen lets it); from then on what a choice shows
// or a memo grows takes the room of the card table or scrolls the pages, and never
// grows the window under the pointer.
class NkPageArea : public QScrollArea
{
public:
    explicit NkPageArea(QWidget* form) : QScrollArea(form)
    {
        setObjectName(u"pPages"_s);
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        viewport()->installEventFilter(this);
        form->installEventFilter(this);
    }

    void setPages(QWidget* pages)
    {
        setWidget(pages);
        pages->installEventFilter(this);
    }

    QSize minimumSizeHint() const override
    {
        const QWidget* pages = widget();
        if (!pages)
            return QScrollArea::minimumSizeHint();
        const QSize hint = pages->minimumSizeHint();
        const int w = pages->minimumWidth() > 0 ? pages->minimumWidth() : hint.width();
        const int h = pages->minimumHeight() > 0 ? pages->minimumHeight() : hint.height();
        return {w + (m_barRoom ? verticalScrollBar()->sizeHint().width() : 0) + 2 * frameWidth(),
                h + 2 * frameWidth()};
    }
    QSize sizeHint() const override { return minimumSizeHint(); }

    // Beside a splitter the user gives the pages their width: no room is kept for the bar.
    void keepNoBarRoom() { m_barRoom = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWidget* form = window();
        if (watched == form) {
            // Before the show the layout sizes the form again; once it is shown (its
            // show handlers have run and placed it) the least size it has stays.
            if (QLayout* laid = form->layout(); laid && !event->spontaneous()) {
                if (event->type() == QEvent::Show) {
                    laid->setSizeConstraint(QLayout::SetDefaultConstraint);
                } else if (event->type() == QEvent::ShowToParent &&
                           laid->sizeConstraint() == QLayout::SetDefaultConstraint) {
                    laid->activate();
                    const QSize least = form->minimumSize();
                    laid->setSizeConstraint(QLayout::SetNoConstraint);
                    form->setMinimumSize(least);
                }
            }
            return false;
        }
        // The pages ask for another size: the window's layout reads it again.
        if (event->type() == QEvent::LayoutRequest && (watched == widget() || watched == viewport()))
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    bool m_barRoom = true;
};

void NkDropDownBox::FillDropDownList(QComboBox* box)
{
    if (auto* lazy = qobject_cast<NkDropDownBox*>(box); lazy && lazy->onDropDown)
        lazy->onDropDown();
}

namespace {
// A form's show handler runs from its showing on the screen (not called on its own).
bool formShowing = false;
} // namespace

namespace {

// The prompt as it is, counting what it is asked: a step that told the user something
// may have refused what it was asked to do.
class CountingPrompt : public platform::Prompt
{
public:
    explicit CountingPrompt(platform::Prompt& to) : m_to(to) {}
    platform::PromptAnswer ask(const platform::PromptRequest& request) override
    {
        ++asked;
        return m_to.ask(request);
    }
    int asked = 0;

private:
    platform::Prompt& m_to;
};

const QDate kFirstDay(2020, 1, 1);
constexpr int kGtinDigits = 14;
// The longest name switch caption that fits a quarter of the settings page.
constexpr qsizetype kShortSwitch = 16;

QFrame* panel(QWidget* parent, const char* name)
{
    auto* f = platform::make<QFrame>(parent, name);
    f->setFrameShape(QFrame::NoFrame);
    return f;
}

QLabel* header(QWidget* parent, const char* name)
{
    auto* l = platform::make<QLabel>(parent, name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumHeight(22);
    return l;
}

QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// A text the form puts into an edit (a card read back, a row loaded, a code picked)
// shows from its start, as one typed from the start does; a text the user types keeps
// its cursor (the edit counts it as modified, a text put in is not). A list's edit is
// such an edit too; a date's is not.
void showStartsOfTexts(QWidget* form)
{
    for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
        if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            continue;
        edit->setCursorPosition(0);
        QObject::connect(edit, &QLineEdit::textChanged, edit, platform::guarded([edit](const QString&) {
                             if (!edit->isModified())
                                 edit->setCursorPosition(0);
                         }));
        // The same text put in again tells no change but still takes the cursor to its end.
        QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit,
                         platform::guarded([edit](int was, int now) {
                             if (was != now && now > 0 && now == edit->text().size() && !edit->isModified() &&
                                 !edit->hasFocus())
                                 edit->setCursorPosition(0);
                         }));
    }
}

} // namespace

TNkCardForm::TNkCardForm(NkProfile::Profile profile, QWidget* parent)
    : platform::TForm(parent), m_profile(std::move(profile))
{
    setObjectName(m_profile.objectName);
    setWindowTitle(m_profile.caption);
    host.inn = [] { return MainParts && MainParts->INN_CZ ? MainParts->INN_CZ->text() : QString(); };
    host.groupCaption = [] {
        return MainParts && MainParts->cbGrupp ? MainParts->cbGrupp->currentText() : QString();
    };
    host.userName = [] { return MainParts && MainParts->edPolz ? MainParts->edPolz->text() : QString(); };
    host.mainGeometry = [] {
        return MainParts && MainParts->mainForm() ? MainParts->mainForm()->geometry() : QRect();
    };
    host.markInnWrong = [] {
        if (MainParts && MainParts->INN_CZ) {
            platform::paintBase(MainParts->INN_CZ, QColor(0xFF, 0xDD, 0xDD));
            MainParts->INN_CZ->setFocus();
        }
    };
    host.addProducers = [](const QStringList& names) {
        if (MainParts)
            MainParts->addProducers(names);
    };
    host.token = [] { return Shoes::TokenCRPT; };
    host.sign = [](const QByteArray& data) -> QString {
        if (!SUZ_Form)
            return {};
        try {
            return SUZ_Form->CreateSign(data);
        } catch (const platform::SigningError& e) {
            platform::prompt().showMessage(QString::fromUtf8(e.what()));
            return {};
        }
    };
    host.tnvedNodes = [this]() -> QStringList {
        for (const GroupForms::Slot& slot : GroupForms::groupSlots)
            if (slot.card == this && slot.picker)
                return slot.picker->nodeTexts();
        return {};
    };
    pause = [](int ms) { platform::pumpWait(ms); };
    buildFrame();
    buildEditorFrame();
    buildSettingsTab();
    buildUpakPanel();
}

TNkCardForm::~TNkCardForm()
{
    FormDestroy();
    if (m_packTable && UpakUnit::packagingForms.value(m_profile.groupCode) == m_packTable.get())
        UpakUnit::packagingForms.remove(m_profile.groupCode);
    if (UpakForm && UpakForm->opener == m_packTable.get())
        UpakForm->opener = nullptr;
    for (GroupForms::Slot& slot : GroupForms::groupSlots)
        if (slot.card == this)
            slot.card = nullptr;
}

std::unique_ptr<TNkCardForm> TNkCardForm::make(NkProfile::Profile profile, QWidget* parent)
{
    auto form = std::make_unique<TNkCardForm>(std::move(profile), parent);
    form->finishBuild();
    return form;
}

void TNkCardForm::hideEditorsNotLaidOut()
{
    // Whether the layout holds the widget, in a nested layout too.
    const std::function<bool(const QLayout*, const QWidget*)> holds = [&](const QLayout* l,
                                                                          const QWidget* w) {
        for (int i = 0; i < l->count(); ++i) {
            QLayoutItem* item = l->itemAt(i);
            if (item->widget() == w || (item->layout() && holds(item->layout(), w)))
                return true;
        }
        return false;
    };
    auto* unshown = new QWidget(this);
    unshown->hide();
    // Both pages: the kit's optional editors a group's optional page leaves out (permits,
    // producer, importer) would otherwise lie over its first box.
    for (QWidget* page : {TabSheet1, tsDop})
        if (QLayout* laid = page ? page->layout() : nullptr)
            for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!holds(laid, w))
                    w->setParent(unshown);
}

void TNkCardForm::finishBuild()
{
    buildPages();
    // A GTIN-14 shows whole, whatever its row holds beside the box.
    acGtinBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    acGtinBox->setMinimumContentsLength(std::max(acGtinBox->minimumContentsLength(), kGtinDigits));
    connectHandlers();
    suggestInEveryListBox();
    // A count is a number of pieces: its box takes digits only, typed or pasted.
    for (const char* name : {"edKolUpak", "edShape"})
        if (auto* count = findChild<QLineEdit*>(QString::fromLatin1(name)))
            NkCardKit::TakeDigitsOnly(count);
    showStartsOfTexts(this);
    // Tab and Shift+Tab go on to the next control from a memo as from any box: a card's
    // texts hold no tab character the user did not mean.
    for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>())
        memo->setTabChangesFocus(true);
    for (QTextEdit* memo : findChildren<QTextEdit*>())
        memo->setTabChangesFocus(true);
    // The keys that turn the pages pass a page whose tab is hidden.
    PageControl1->installEventFilter(this);
    PageControl1->tabBar()->installEventFilter(this);
    FormCreate();
    keepFreshEditors();
}

void TNkCardForm::buildPages()
{
    if (!m_profile.pages.items.isEmpty()) {
        layPages();
        return;
    }
    auto* v = new QVBoxLayout(TabSheet1);
    auto* card = new QGridLayout(gbKart);
    card->addWidget(new QLabel(u"Товар:"_s, gbKart), 0, 0);
    card->addWidget(cbTovarGtin, 0, 1);
    card->addWidget(lbGtin, 1, 0);
    card->addWidget(acGtinBox, 1, 1);
    card->addWidget(sbGenerateGTIN, 2, 1);
    card->addWidget(sbMyGtin, 3, 1);
    card->addWidget(new QLabel(u"Наименование: "_s, gbKart), 4, 0);
    card->addWidget(mmNK, 4, 1);
    card->addWidget(ckbMy, 5, 1);
    v->addWidget(gbKart);
    auto* g = new QGridLayout(pGrupp);
    g->setContentsMargins(0, 0, 0, 0);
    const QList<QPair<QString, QWidget*>> rows = {
        {u"Группа ТН ВЭД : "_s, cbTnved_G}, {u"ТН ВЭД ЕАС:"_s, edTNVED},   {u"Вид изделия: "_s, ACcbVid},
        {u"Свой вид:"_s, ACcbVidMy},        {u"Брэнд: "_s, ACcbBrand},     {u"Цвет: "_s, ACcbColor},
        {u"Регламент: "_s, cbStandart},     {u"Страна : "_s, ACcbCountry}, {u"Категория: "_s, cbKategoriya}};
    int r = 0;
    for (const auto& [caption, w] : rows) {
        g->addWidget(w == ACcbVidMy ? static_cast<QWidget*>(lbMyVid) : new QLabel(caption, pGrupp), r, 0);
        g->addWidget(w, r++, 1);
    }
    g->addWidget(SpeedButton3, 1, 2);
    g->addWidget(cbContry, 7, 2);
    v->addWidget(pGrupp);
    auto* optional = new QVBoxLayout(gbOptional);
    optional->addWidget(cbNotMandat);
    v->addWidget(gbOptional);
    v->addWidget(pNabor);
    v->addStretch(1);
    auto* d = new QVBoxLayout(tsDop);
    auto* permit = new QGridLayout(gbPermit);
    permit->addWidget(cbNoSert, 0, 0, 1, 3);
    permit->addWidget(Label33, 1, 0);
    permit->addWidget(edSGR, 1, 1, 1, 2);
    permit->addWidget(edOtkP, 2, 1, 1, 2);
    permit->addWidget(lbDS, 3, 0);
    permit->addWidget(edDS, 3, 1);
    permit->addWidget(tDS, 3, 2);
    permit->addWidget(lbSS, 4, 0);
    permit->addWidget(edSS, 4, 1);
    permit->addWidget(tSS, 4, 2);
    permit->addWidget(SpeedButton1, 5, 0);
    d->addWidget(gbPermit);
    auto* parties = new QGridLayout;
    parties->addWidget(new QLabel(u"Производитель: "_s, tsDop), 0, 0);
    parties->addWidget(edProduser, 0, 1);
    parties->addWidget(new QLabel(u"Импортер: "_s, tsDop), 1, 0);
    parties->addWidget(edImporter, 1, 1);
    parties->addWidget(new QLabel(u"Код товара поставщика: "_s, tsDop), 2, 0);
    parties->addWidget(edKodProd, 2, 1);
    d->addLayout(parties);
    d->addStretch(1);
}

// ---------------------------------------------------------------- the frame

void TNkCardForm::buildFrame()
{
    resize(1240, 900);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);

    auto* head = new QHBoxLayout;
    pGruppNk = header(this, "pGruppNk");
    pINN = header(this, "pINN");
    pNameUOT = header(this, "pNameUOT");
    head->addWidget(pGruppNk, 3);
    head->addWidget(pINN, 1);
    head->addWidget(pNameUOT, 2);
    v->addLayout(head);

    auto* body = new QHBoxLayout;
    PageControl1 = platform::make<QTabWidget>(this, "PageControl1");
    PageControl1->setFixedWidth(m_profile.sizes.pageWidth);
    TabSheet1 = platform::make<QWidget>(PageControl1, "TabSheet1");
    tsDop = platform::make<QWidget>(PageControl1, "tsDop");
    tsSettings = platform::make<QWidget>(PageControl1, "tsSettings");
    PageControl1->addTab(TabSheet1, u"Обязательные реквизиты"_s);
    PageControl1->addTab(tsDop, u"Дополнительные реквизиты"_s);
    PageControl1->addTab(tsSettings, u"Настройки"_s);
    PageControl1->setTabVisible(1, false);
    PageControl1->setTabVisible(2, false);
    auto* pages = new NkPageArea(this);
    pages->setPages(PageControl1);
    pPages = pages;
    // The buttons under the editors (pKnopki) stand under the pages, outside their
    // scroll area: they stay where they are while the pages grow, scroll or show rows.
    m_pagesColumn = new QWidget(this);
    {
        auto* column = new QVBoxLayout(m_pagesColumn);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(pages, 1);
    }
    m_pagesColumn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    body->addWidget(m_pagesColumn);

    auto* table = new QVBoxLayout;
    auto* tools = new QHBoxLayout;
    const auto tool = [this](const char* name, QStyle::StandardPixmap icon, const QString& hint) {
        QPushButton* b = platform::controls::button(this, name, QString());
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(hint);
        return b;
    };
    cbClearNK = tool("cbClearNK", QStyle::SP_DialogResetButton, u"Очистить таблицу"_s);
    sbDelOne = tool("sbDelOne", QStyle::SP_TrashIcon, u"Удалить выделенную строку"_s);
    sbSaveXlsx = tool("sbSaveXlsx", QStyle::SP_DialogSaveButton, u"Сохранить таблицу в xlsx"_s);
    sbOpenXLSX = tool("sbOpenXLSX", QStyle::SP_DialogOpenButton, u"Открыть таблицу из xlsx"_s);
    sbRek = platform::controls::button(this, "sbRek", u"РЕКВИЗИТЫ"_s);
    sbRek->setToolTip(u"Запросить все реквизиты карточек"_s);
    sbRek->setVisible(m_profile.flags.rekvizity);
    sbCheck = platform::controls::button(this, "sbCheck", u"1"_s);
    sbPerebor = platform::controls::button(this, "sbPerebor", u"2"_s);
    for (QPushButton* b : {sbCheck, sbPerebor}) {
        b->setFixedWidth(28);
        b->setVisible(m_profile.flags.tools);
    }
    pSearsh = panel(this, "pSearsh");
    {
        auto* h = new QHBoxLayout(pSearsh);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(u"Поиск: "_s, pSearsh));
        edSearch = platform::controls::edit(pSearsh, "edSearch");
        edSearch->setToolTip(u"Поиск в таблице"_s);
        sbSearch = platform::controls::button(pSearsh, "sbSearch", u"Найти"_s);
        h->addWidget(edSearch);
        h->addWidget(sbSearch);
    }
    pStatNK = panel(this, "pStatNK");
    {
        auto* h = new QHBoxLayout(pStatNK);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(u"Отбор: "_s, pStatNK));
        cbStatOtbor = platform::controls::list(pStatNK, "cbStatOtbor", m_profile.filterItems);
        h->addWidget(cbStatOtbor);
    }
    for (QWidget* w :
         {static_cast<QWidget*>(cbClearNK), static_cast<QWidget*>(sbDelOne),
          static_cast<QWidget*>(sbSaveXlsx), static_cast<QWidget*>(sbOpenXLSX), static_cast<QWidget*>(sbRek),
          static_cast<QWidget*>(sbCheck), static_cast<QWidget*>(sbPerebor)})
        tools->addWidget(w);
    tools->addWidget(pSearsh, 1);
    tools->addWidget(pStatNK);
    tools->addStretch(0);
    table->addLayout(tools);

    sgNK = platform::make<platform::StringGrid>(this, "sgNK");
    sgNK->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgNK->horizontalHeader()->setSectionResizeMode(m_profile.switches.resizeColumns ? QHeaderView::Interactive
                                                                                    : QHeaderView::Fixed);
    sgNK->setContextMenuPolicy(Qt::CustomContextMenu);
    table->addWidget(sgNK, 1);
    // Card-list rows in the colours of their detailed status, titles in navy.
    sgNK->setCellStyle([this](int col, int row, int role) -> QVariant {
        if (row == 0)
            return role == Qt::ForegroundRole ? QVariant(QColor(0, 0, 0x80)) : QVariant();
        if (col < 1 || (role != Qt::BackgroundRole && role != Qt::ForegroundRole))
            return {};
        const QString status = sgNK->Cells(m_profile.statusColumn, row);
        const NkProfile::StatusColour* chosen = nullptr;
        for (const NkProfile::StatusColour& c : m_profile.colours) {
            const bool byStatus = c.col < 0 ? c.texts.contains(status)
                                            : (c.texts.isEmpty() || c.texts.contains(status)) &&
                                                  c.holds.contains(sgNK->Cells(c.col, row));
            if (byStatus)
                chosen = &c; // a later rule overrides an earlier one
        }
        if (!chosen)
            return {};
        const QString& name = role == Qt::BackgroundRole ? chosen->back : chosen->text;
        if (name == "buttonShadow"_L1)
            return palette().color(QPalette::Dark);
        if (name == "buttonFace"_L1)
            return palette().color(QPalette::Button);
        const QColor colour(name);
        return colour.isValid() ? QVariant(colour) : QVariant();
    });
    sgNkShad = platform::make<platform::StringGrid>(this, "sgNkShad");
    sgNkShad->hide();
    pErr = panel(this, "pErr");
    {
        auto* h = new QVBoxLayout(pErr);
        h->setContentsMargins(0, 0, 0, 0);
        mmErr = platform::make<QPlainTextEdit>(pErr, "mmErr");
        mmErr->setReadOnly(true);
        mmErr->setMaximumHeight(90);
        h->addWidget(mmErr);
    }
    pErr->hide();
    table->addWidget(pErr);
    if (m_profile.sizes.splitter) {
        // The user may widen the editor at the table's cost.
        auto* tablePanel = platform::make<QWidget>(this, "pTable");
        table->setContentsMargins(0, 0, 0, 0);
        tablePanel->setLayout(table);
        body->removeWidget(m_pagesColumn);
        Splitter1 = platform::make<QSplitter>(this, "Splitter1");
        Splitter1->setHandleWidth(8);
        pages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        m_pagesColumn->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        pages->keepNoBarRoom();
        Splitter1->addWidget(m_pagesColumn);
        Splitter1->addWidget(tablePanel);
        Splitter1->setStretchFactor(0, 0);
        Splitter1->setStretchFactor(1, 1);
        Splitter1->setCollapsible(0, false);
        Splitter1->setCollapsible(1, false);
        PageControl1->setMinimumWidth(m_profile.sizes.pageWidth);
        PageControl1->setMaximumWidth(QWIDGETSIZE_MAX);
        // It opens as the other groups' editors stand: the table takes the rest.
        Splitter1->setSizes({pages->minimumSizeHint().width(), 100000});
        body->addWidget(Splitter1, 1);
        connect(Splitter1, &QSplitter::splitterMoved, this,
                platform::guarded([this](int, int) { Splitter1Moved(); }));
    } else {
        body->addLayout(table, 1);
    }
    v->addLayout(body, 1);

    pmNK = new QMenu(sgNK);
    pmNK->setObjectName(u"pmNK"_s);
    N1 = platform::controls::menuItem(pmNK, "N1", u"Просмотр"_s);
    N4 = platform::controls::menuItem(pmNK, "N4", u"Подписать"_s);
    N2 = platform::controls::menuItem(pmNK, "N2", u"На модерацию"_s);
    nDelKart = platform::controls::menuItem(pmNK, "nDelKart", u"Удалить из таблицы"_s);
    nAddNabor = platform::controls::menuItem(pmNK, "nAddNabor", u"Добавить в набор"_s);
    for (QAction* a : {N1, N2, N4, nDelKart, nAddNabor})
        a->setVisible(false);

    auto* bottom = new QHBoxLayout;
    sbGetAll = platform::controls::button(this, "sbGetAll", u"Запросить карточки из ГС1 Rus в статусе:"_s);
    cbStatusNK = platform::controls::list(this, "cbStatusNK", m_profile.requestItems);
    cbStatusNK->setCurrentIndex(m_profile.requestSelected < cbStatusNK->count() ? m_profile.requestSelected
                                                                                : 0);
    bottom->addWidget(sbGetAll);
    bottom->addWidget(cbStatusNK);
    const auto buttonPanel = [&](const char* name, const char* button, const QString& caption) {
        QFrame* p = panel(this, name);
        auto* h = new QHBoxLayout(p);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(platform::controls::button(p, button, caption));
        bottom->addWidget(p);
        p->hide();
        return p;
    };
    pDraft = buttonPanel("pDraft", "sbDraftAll", u"Сохранить все в черновиках"_s);
    pModerat = buttonPanel("pModerat", "sbModeratAll", u"Отправить все на модерацию"_s);
    pSignAll = buttonPanel("pSignAll", "sbSignAll", u"Подписать все карточки"_s);
    sbDraftAll = pDraft->findChild<QPushButton*>(u"sbDraftAll"_s);
    sbModeratAll = pModerat->findChild<QPushButton*>(u"sbModeratAll"_s);
    sbSignAll = pSignAll->findChild<QPushButton*>(u"sbSignAll"_s);
    bottom->addStretch(1);
    pSettings = panel(this, "pSettings");
    {
        auto* h = new QHBoxLayout(pSettings);
        h->setContentsMargins(0, 0, 0, 0);
        lbItog = platform::make<QLabel>(pSettings, "lbItog");
        lbItog->setMinimumWidth(60);
        sbSettingsGS = platform::controls::button(pSettings, "sbSettingsGS", QString());
        sbSettingsGS->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        sbSettingsGS->setToolTip(u"Настройки"_s);
        h->addWidget(lbItog);
        h->addWidget(sbSettingsGS);
    }
    bottom->addWidget(pSettings);
    v->addLayout(bottom);
    for (QComboBox* box : {cbStatOtbor, cbStatusNK}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(12);
    }
    // The tools and panels that come with a card list or a working table keep their
    // room while hidden: the window is as wide when it opens as the list will need, and
    // a list that loads neither widens it nor squeezes the search box.
    for (QWidget* w : std::initializer_list<QWidget*>{cbClearNK, sbDelOne, sbSaveXlsx, pSearsh, pStatNK,
                                                      pDraft, pModerat, pSignAll, sbRek}) {
        if (w == sbRek && !m_profile.flags.rekvizity)
            continue;
        QSizePolicy kept = w->sizePolicy();
        kept.setRetainSizeWhenHidden(true);
        w->setSizePolicy(kept);
    }
    pb1 = platform::make<QProgressBar>(this, "pb1");
    pb1->hide();
    v->addWidget(pb1);
}

void TNkCardForm::buildEditorFrame()
{
    const NkProfile::Profile& p = m_profile;
    QWidget* page = TabSheet1;
    pGrupp = panel(page, "pGrupp");
    gbKart = platform::make<QGroupBox>(page, "gbKart");
    gbKart->setTitle(u"Карточка товара"_s);
    cbTovarGtin = platform::controls::list(page, "cbTovarGtin", p.list(u"cardTypes"_s));
    lbGtin = new QLabel(u"Код (GTIN):"_s, page);
    lbGtin->setObjectName(u"lbGtin"_s);
    acGtinBox = platform::controls::list(page, "acGtinBox", {}, true);
    mmNK = platform::make<QPlainTextEdit>(page, "mmNK");
    ckbMy = platform::controls::check(page, "ckbMy", u"Собственное наименование"_s);
    ACcbBrand = platform::controls::list(page, "ACcbBrand", {}, true);
    ACcbBrand->setEditText(u"Без товарного знака"_s);
    cbTnved_G = platform::controls::list(page, "cbTnved_G");
    for (const NkProfile::Heading& h : p.headings)
        cbTnved_G->addItem(h.text);
    // A group may refill the code list as it drops down.
    auto* tnved = platform::make<NkDropDownBox>(page, "edTNVED");
    tnved->setEditable(true);
    edTNVED = tnved;
    SpeedButton3 = platform::controls::button(page, "SpeedButton3", u"?"_s);
    SpeedButton3->setToolTip(u"Выбор из справочника ТН ВЭД ЕАЭС"_s);
    ACcbVid = platform::make<NkDropDownBox>(page, "ACcbVid");
    ACcbVid->setEditable(true);
    lbMyVid = new QLabel(u"Свой вид:"_s, page);
    lbMyVid->setObjectName(u"lbMyVid"_s);
    ACcbVidMy = platform::controls::list(page, "ACcbVidMy", {}, true);
    lbMyVid->hide();
    ACcbVidMy->hide();
    ACcbColor = platform::make<NkDropDownBox>(page, "ACcbColor");
    ACcbColor->setEditable(true);
    ACcbColor->addItems(p.list(u"colourBox"_s));
    ACcbCountry = platform::controls::list(page, "ACcbCountry", NkProfile::countries(), true);
    ACcbCountry->setMaxVisibleItems(10);
    ACcbCountry->setCurrentIndex(-1);
    // The longest country would widen the box past its row: it takes the row's room.
    ACcbCountry->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ACcbCountry->setMinimumContentsLength(12);
    // A country is found by any part of its name or code as the user types.
    suggestFrom(ACcbCountry, [] { return NkProfile::countries(); });
    suggestFromList(ACcbVid, u"ListVid"_s);
    suggestFromList(ACcbColor, u"ListColor"_s);
    cbContry = platform::controls::button(page, "cbContry", u"Заполнить   "_s);
    cbContry->setToolTip(u"Заполнить страну во всех строках таблицы"_s);
    cbKategoriya = platform::controls::list(page, "cbKategoriya");
    cbStandart = platform::controls::list(page, "cbStandart", p.list(u"standards"_s));
    cbStandart->setCurrentIndex(cbStandart->count() > 1 ? 1 : 0);
    cbNotMandat = platform::controls::check(page, "cbNotMandat", u"Описывать не обязательные реквизиты"_s);

    QWidget* dop = tsDop;
    gbPermit = platform::make<QGroupBox>(dop, "gbPermit");
    gbPermit->setTitle(u"Разрешительные документы"_s);
    cbNoSert =
        platform::controls::check(dop, "cbNoSert", u"Требования подтверждения соответствия отсутствуют"_s);
    Label33 = new QLabel(u"Свидетельство о ГР: "_s, dop);
    Label33->setObjectName(u"Label33"_s);
    edOtkP = platform::controls::list(dop, "edOtkP", p.list(u"reasons"_s));
    edOtkP->hide();
    lbDS = new QLabel(u"Декларация о соответствии: "_s, dop);
    lbSS = new QLabel(u"Сертификат соответствия : "_s, dop);
    lbDS->setObjectName(u"lbDS"_s);
    lbSS->setObjectName(u"lbSS"_s);
    edSGR = platform::controls::edit(dop, "edSGR");
    edDS = platform::controls::edit(dop, "edDS");
    tDS = platform::make<platform::DateBox>(dop, "tDS");
    edSS = platform::controls::edit(dop, "edSS");
    tSS = platform::make<platform::DateBox>(dop, "tSS");
    SpeedButton1 = platform::controls::button(dop, "SpeedButton1", QString());
    SpeedButton1->hide();
    for (QDateEdit* d : {tDS, tSS}) {
        d->setDisplayFormat(u"dd.MM.yyyy"_s);
        d->setCalendarPopup(true);
        // The lowest date stands for none: a row whose date was no date leaves it
        // empty, and the card is refused until a date is chosen.
        d->setSpecialValueText(u" "_s);
    }
    edProduser = platform::controls::edit(dop, "edProduser");
    edImporter = platform::controls::edit(dop, "edImporter");
    edKodProd = platform::controls::edit(dop, "edKodProd");
    edGoodId = platform::controls::edit(this, "edGoodId");
    edGoodId->hide();
    pKnopki = panel(m_pagesColumn, "pKnopki");
    sbSaveGtin = platform::controls::button(pKnopki, "sbSaveGtin", u"Добавить в таблицу"_s);
    sbCorrect = platform::controls::button(pKnopki, "sbCorrect", u"Обновить"_s);
    sbSaveOneKard =
        platform::controls::button(pKnopki, "sbSaveOneKard", u"Сохранить черновик одной карточки"_s);
    sbModerationOne =
        platform::controls::button(pKnopki, "sbModerationOne", u"Отправить одну карточку на модерацию"_s);
    sbCorrect->setToolTip(u"Обновить данные в выбранной строке таблице"_s);
    sbCorrect->hide();
    // The same buttons in every group: "Обновить" beside the add button while the
    // table offers it, each one-card send on a line of its own, so no caption is cut.
    {
        auto* knopki = new QGridLayout(pKnopki);
        knopki->setContentsMargins(0, 0, 0, 0);
        knopki->addWidget(sbSaveGtin, 0, 0);
        knopki->addWidget(sbCorrect, 0, 1);
        knopki->addWidget(sbSaveOneKard, 1, 0, 1, 2);
        knopki->addWidget(sbModerationOne, 2, 0, 1, 2);
    }
    pKnopki->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (auto* column = qobject_cast<QBoxLayout*>(m_pagesColumn->layout()))
        column->addWidget(pKnopki);
    gbOptional = platform::make<QGroupBox>(page, "gbOptional");
    gbOptional->setTitle(u"Реквизиты, заполнение которых не обязательно"_s);
    sbGenerateGTIN =
        platform::controls::button(page, "sbGenerateGTIN", u"Сгенерировать новый код товара      (ГТИН)"_s);
    sbMyGtin = platform::controls::button(page, "sbMyGtin", u"Заполнить доступными "_s);
    sbMyGtin->setToolTip(u"Заполнить таблицу свободными кодами товаров (ГТИН)"_s);
    pNabor = panel(page, "pNabor");
    auto* nabor = new QVBoxLayout(pNabor);
    nabor->setContentsMargins(0, 0, 0, 0);
    nabor->setSpacing(2);
    auto* naborHead = new QHBoxLayout;
    naborHead->addWidget(new QLabel(u"Состав набора"_s, pNabor));
    naborHead->addStretch(1);
    const auto naborTool = [&](const char* name, QStyle::StandardPixmap icon, const QString& hint) {
        QPushButton* b = platform::controls::button(pNabor, name, QString());
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(hint);
        naborHead->addWidget(b);
        return b;
    };
    sbAddTovarNabor =
        naborTool("sbAddTovarNabor", QStyle::SP_FileDialogNewFolder, u"Добавить товар в набор"_s);
    sbDelTovarNabor = naborTool("sbDelTovarNabor", QStyle::SP_TrashIcon, u"Удалить строку"_s);
    sbClearNabor = naborTool("sbClearNabor", QStyle::SP_DialogResetButton, u"Очистить набор"_s);
    sbSaveTabNabor = naborTool("sbSaveTabNabor", QStyle::SP_DialogSaveButton,
                               u"Сохранить шаблон для формирования наборов"_s);
    nabor->addLayout(naborHead);
    sgNabor = platform::make<platform::StringGrid>(pNabor, "sgNabor");
    sgNabor->setColCount(3);
    sgNabor->setRowCount(2);
    sgNabor->setFixedCols(0);
    sgNabor->setFixedRows(1);
    sgNabor->setEditable(true);
    sgNabor->setMinimumHeight(110);
    nabor->addWidget(sgNabor, 1);
    pSostavNabor = panel(pNabor, "pSostavNabor");
    {
        auto* h = new QHBoxLayout(pSostavNabor);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(u"Состав набора:"_s, pSostavNabor));
        mmSostavNabor = platform::make<QPlainTextEdit>(pSostavNabor, "mmSostavNabor");
        mmSostavNabor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        h->addWidget(mmSostavNabor, 1);
        h->addWidget(new QLabel(u"Кол-во:"_s, pSostavNabor));
        edKolNabor = platform::controls::edit(pSostavNabor, "edKolNabor");
        edKolNabor->setFixedWidth(50);
        h->addWidget(edKolNabor);
    }
    pSostavNabor->setFixedHeight(24);
    nabor->addWidget(pSostavNabor);
    for (QPushButton* b : {sbDelTovarNabor, sbClearNabor, sbSaveTabNabor})
        b->hide();
    sgTabNabor = platform::make<platform::StringGrid>(this, "sgTabNabor");
    sgTabNabor->hide();
    pNabor->hide();
}

void TNkCardForm::buildSettingsTab()
{
    auto* v = new QVBoxLayout(tsSettings);
    auto* warn = new QGroupBox(u"ВНИМАНИЕ!"_s, tsSettings);
    auto* wl = new QVBoxLayout(warn);
    mmSettings = platform::make<QPlainTextEdit>(warn, "mmSettings");
    mmSettings->setReadOnly(true);
    // The support service is named in words: its address may change, and a stale one
    // in the program would send the request nowhere.
    mmSettings->setPlainText(
        u"Меняйте настройки на этой вкладке, только если Вы действительно знаете, что \n"
        "делаете!!!\n"
        "\n"
        "API KEY производителя можно получить, написав письменный запрос на \n"
        "адрес электронной почты службы поддержки Национального каталога. После получения ключа Вы сможете \n"
        "сохранить его в программе и работать с Национальным каталогом без \n"
        "электронной цифровой подписи (ЭЦП) руководителя.\n"
        "\n"
        "Если у Вас много карточек товаров, то Вы можете задать начальную и конечную \n"
        "дату их создания, так как ограничение в запросе не позволяет получить больше \n"
        "1000 карточек.\n"
        "\n"
        "По умолчанию запрашиваются карточки с момента старта маркировки (01.01.2020) \n"
        "по текущую дату.\n"
        "\n"
        "После изменения настроек нажмите кнопку \"Сохранить\".\n"
        "Чтобы вернуться к начальным настройкам, нажмите кнопку \"Сбросить\"."_s);
    wl->addWidget(mmSettings);
    v->addWidget(warn, 1);

    auto* work = new QGroupBox(u"Настройки работы с национальным каталогом"_s, tsSettings);
    auto* g = new QGridLayout(work);
    cboxApiKey = platform::controls::check(work, "cboxApiKey", u"Использовать API KEY производителя"_s);
    edApiKey = platform::controls::edit(work, "edApiKey");
    // The key is a secret of the participant: shown masked.
    edApiKey->setEchoMode(QLineEdit::Password);
    edApiKey->hide();
    g->addWidget(cboxApiKey, 0, 0, 1, 3);
    g->addWidget(edApiKey, 1, 0, 1, 3);
    dtpStartGS = platform::make<platform::DateBox>(work, "dtpStartGS");
    dtpStopGS = platform::make<platform::DateBox>(work, "dtpStopGS");
    dtpStartTime = platform::make<QTimeEdit>(work, "dtpStartTime");
    dtpStopTime = platform::make<QTimeEdit>(work, "dtpStopTime");
    for (QDateEdit* d : {dtpStartGS, dtpStopGS}) {
        d->setDisplayFormat(u"dd.MM.yyyy"_s);
        d->setCalendarPopup(true);
    }
    dtpStartTime->setDisplayFormat(u"HH:mm:ss"_s);
    dtpStopTime->setDisplayFormat(u"HH:mm:ss"_s);
    dtpStartTime->setTime(QTime(0, 0, 0));
    dtpStopTime->setTime(QTime(23, 59, 59));
    dtpStartGS->setDate(kFirstDay);
    g->addWidget(wrapped(u"Начальная дата создания карточек в запросах:"_s, work), 2, 0);
    g->addWidget(dtpStartGS, 2, 1);
    g->addWidget(dtpStartTime, 2, 2);
    g->addWidget(wrapped(u"Конечная дата создания карточек в запросах: "_s, work), 3, 0);
    g->addWidget(dtpStopGS, 3, 1);
    g->addWidget(dtpStopTime, 3, 2);
    // A group that asks for whole days has no times of day to set.
    dtpStartTime->setVisible(!m_profile.switches.wholeDay);
    dtpStopTime->setVisible(!m_profile.switches.wholeDay);
    udKolGs = platform::make<QSpinBox>(work, "udKolGs");
    udKolGs->setRange(1, m_profile.settings.countMax);
    udKolGs->setValue(m_profile.settings.countMax);
    QLabel* countCaption = wrapped(m_profile.text(u"countLabel"_s), work);
    g->addWidget(countCaption, 4, 0);
    g->addWidget(udKolGs, 4, 1);
    countCaption->setVisible(m_profile.settings.countShown);
    udKolGs->setVisible(m_profile.settings.countShown);
    v->addWidget(work);

    auto* names = new QGroupBox(m_profile.text(u"namesTitle"_s), tsSettings);
    m_names = names;
    auto* ng = new QGridLayout(names);
    // Four switches a row; a switch whose caption would be cut takes a row of its own.
    int row = 0, col = 0;
    for (const NkProfile::Switch& s : m_profile.settings.switches) {
        auto* box = new QCheckBox(s.caption, names);
        box->setObjectName(s.control);
        box->setChecked(s.def);
        switches.insert(s.control, box);
        if (s.caption.size() > kShortSwitch) {
            if (col > 0)
                ++row;
            ng->addWidget(box, row++, 0, 1, 4);
            col = 0;
            continue;
        }
        ng->addWidget(box, row, col);
        if (++col == 4) {
            ++row;
            col = 0;
        }
    }
    v->addWidget(names);
    // A group that composes no name from switches keeps no empty box for them.
    names->setVisible(!m_profile.settings.switches.isEmpty());

    auto* buttons = new QHBoxLayout;
    sbSaveGS = platform::controls::button(tsSettings, "sbSaveGS", u"Сохранить настройки"_s);
    sbDefaultGS = platform::controls::button(tsSettings, "sbDefaultGS", u"Стандартные настройки"_s);
    buttons->addWidget(sbSaveGS);
    buttons->addWidget(sbDefaultGS);
    v->addLayout(buttons);
    auto* feed = new QHBoxLayout;
    feed->addWidget(new QLabel(u"Feed ID: "_s, tsSettings));
    edFeed = platform::controls::edit(tsSettings, "edFeed");
    sbStatusFeed = platform::controls::button(tsSettings, "sbStatusFeed", u"Поиск фида"_s);
    feed->addWidget(edFeed, 1);
    feed->addWidget(sbStatusFeed);
    v->addLayout(feed);
}

void TNkCardForm::addNameLine(const QString& caption, QWidget* editor)
{
    auto* grid = static_cast<QGridLayout*>(m_names->layout());
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(caption, m_names), row, 0);
    grid->addWidget(editor, row, 1, 1, 3);
    m_names->show();
}

void TNkCardForm::connectHandlers()
{
    connect(PageControl1, &QTabWidget::currentChanged, this, guarded([this](int) { PageControl1Change(); }));
    connect(sbSettingsGS, &QPushButton::clicked, this, guarded([this] { sbSettingsGSClick(); }));
    connect(cboxApiKey, &QCheckBox::clicked, this, guarded([this] { cboxApiKeyClick(); }));
    connect(sbDefaultGS, &QPushButton::clicked, this, guarded([this] { sbDefaultGSClick(); }));
    connect(sbSaveGS, &QPushButton::clicked, this, guarded([this] { sbSaveGSClick(); }));
    connect(cbStatOtbor, &QComboBox::activated, this, guarded([this](int) { cbStatOtborSelect(); }));
    connect(sbSearch, &QPushButton::clicked, this, guarded([this] { sbSearchClick(); }));
    connect(cbContry, &QPushButton::clicked, this, guarded([this] { cbContryClick(); }));
    connect(sbCorrect, &QPushButton::clicked, this, guarded([this] {
                const int row = sgNK->Row();
                const bool onRow = row >= 1 && row < sgNK->RowCount();
                const QStringList was = onRow ? sgNK->Rows(row) : QStringList();
                platform::Prompt& before = platform::prompt();
                CountingPrompt counting(before);
                platform::setPrompt(&counting);
                {
                    const auto restore = qScopeGuard([&before] { platform::setPrompt(&before); });
                    sbCorrectClick();
                }
                // A row the editors corrected carries their card from then on; one the
                // correction refused (its cells as they were, the user told why) keeps
                // what it carried.
                if (ModeNK == "TK"_L1 && onRow && row < sgNK->RowCount() &&
                    (sgNK->Rows(row) != was || counting.asked == 0))
                    carryEditors(row);
            }));
    connect(cbTnved_G, &QComboBox::currentIndexChanged, this, guarded([this](int) { cbTnved_GChange(); }));
    connect(ACcbVid, &QComboBox::activated, this, guarded([this](int) { ACcbVidSelect(); }));
    connect(cbNotMandat, &QCheckBox::clicked, this, guarded([this] { cbNotMandatClick(); }));
    connect(cbNoSert, &QCheckBox::clicked, this, guarded([this] { cbNoSertClick(); }));
    connect(edOtkP, &QComboBox::activated, this, guarded([this](int) { edOtkPSelect(); }));
    connect(edTNVED, &QComboBox::editTextChanged, this, guarded([this](const QString&) { edTNVEDChange(); }));
    connect(SpeedButton3, &QPushButton::clicked, this, guarded([this] { SpeedButton3Click(); }));
    connect(cbTovarGtin, &QComboBox::activated, this, guarded([this](int) { cbTovarGtinSelect(); }));
    connect(sbSaveGtin, &QPushButton::clicked, this, guarded([this] { sbSaveGtinClick(); }));
    connect(sbSaveOneKard, &QPushButton::clicked, this, guarded([this] { sbSaveOneKardClick(); }));
    connect(sbModerationOne, &QPushButton::clicked, this, guarded([this] { sbModerationOneClick(); }));
    connect(sbDraftAll, &QPushButton::clicked, this, guarded([this] { sbDraftAllClick(); }));
    connect(sbModeratAll, &QPushButton::clicked, this, guarded([this] { sbAllModerationClick(); }));
    connect(sbStatusFeed, &QPushButton::clicked, this, guarded([this] { sbStatusFeedClick(); }));
    connect(N1, &QAction::triggered, this, guarded([this] { N1Click(); }));
    connect(N2, &QAction::triggered, this, guarded([this] { N2Click(); }));
    connect(N4, &QAction::triggered, this, guarded([this] { N4Click(); }));
    connect(sbRek, &QPushButton::clicked, this, guarded([this] { sbRekClick(); }));
    connect(SpeedButton1, &QPushButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
    if (m_profile.switches.ownNameUnlocks) {
        connect(ckbMy, &QCheckBox::toggled, this, guarded([this](bool) { ckbMyClick(); }));
        ckbMyClick();
    }
    // While the own-name box is unticked the name is composed: the memo shows it and
    // takes no typing, which would go out as the name the composition replaces.
    connect(ckbMy, &QCheckBox::toggled, this, guarded([this](bool own) { mmNK->setReadOnly(!own); }));
    mmNK->setReadOnly(!ckbMy->isChecked());
    connect(sbCheck, &QPushButton::clicked, this, guarded([this] { sbCheckClick(); }));
    connect(sbPerebor, &QPushButton::clicked, this, guarded([this] { sbPereborClick(); }));
    connect(sbGetAll, &QPushButton::clicked, this, guarded([this] { sbGetAllClick(); }));
    connect(sbSignAll, &QPushButton::clicked, this, guarded([this] { sbSignAllClick(); }));
    connect(sgNK, &platform::StringGrid::cellDoubleClicked, this,
            guarded([this](int, int) { sgNKDblClick(); }));
    connect(sbGenerateGTIN, &QPushButton::clicked, this, guarded([this] { sbGenerateGTINClick(); }));
    connect(sbMyGtin, &QPushButton::clicked, this, guarded([this] { sbMyGtinClick(); }));
    connect(sgNK, &platform::StringGrid::cellClicked, this, guarded([this](int col, int row) {
                sgNKClick();
                sgNKMouseUp(col, row);
            }));
    connect(sgNK, &platform::StringGrid::headerClicked, this,
            guarded([this](int col) { sgNKMouseUp(col, 0); }));
    connect(sbDelOne, &QPushButton::clicked, this, guarded([this] { sbDelOneClick(); }));
    connect(nDelKart, &QAction::triggered, this, guarded([this] { nDelKartClick(); }));
    connect(cbClearNK, &QPushButton::clicked, this, guarded([this] { cbClearNKClick(); }));
    connect(sbOpenXLSX, &QPushButton::clicked, this, guarded([this] { sbOpenXLSXClick(); }));
    connect(sbSaveXlsx, &QPushButton::clicked, this, guarded([this] { sbSaveXlsxClick(); }));
    connect(sbAddTovarNabor, &QPushButton::clicked, this, guarded([this] { sbAddTovarNaborClick(); }));
    connect(sbDelTovarNabor, &QPushButton::clicked, this, guarded([this] { sbDelTovarNaborClick(); }));
    connect(sbClearNabor, &QPushButton::clicked, this, guarded([this] { sbClearNaborClick(); }));
    connect(sbSaveTabNabor, &QPushButton::clicked, this, guarded([this] { sbSaveTabNaborClick(); }));
    connect(nAddNabor, &QAction::triggered, this, guarded([this] { nAddNaborClick(); }));
    // Typed GTINs: digits, at most 13 of them.
    platform::filterTypedKeys(acGtinBox, [this](QChar key) {
        const QLineEdit* edit = acGtinBox->lineEdit();
        const bool room = key == QChar(8) || edit->text().size() < 13 || edit->hasSelectedText();
        return acGtinBoxKeyPress(key) && room;
    });
    platform::filterTypedKeys(edKolNabor, [this](QChar key) { return edKolNaborKeyPress(key); });
    mmSostavNabor->viewport()->installEventFilter(this);
    installEventFilter(this); // Return in an editing box
    if (m_profile.switches.gtinBoxUnlocks) {
        // A shut box passes its clicks to its parent: the filter sees them still.
        acGtinBox->installEventFilter(this);
        acGtinBox->lineEdit()->installEventFilter(this);
    }
    platform::onLeave(mmSostavNabor, [this] { mmSostavNaborExit(); });
    connect(sgNK, &QWidget::customContextMenuRequested, this,
            guarded([this](const QPoint& at) { pmNK->exec(sgNK->viewport()->mapToGlobal(at)); }));
    platform::filterTypedKeys(edTNVED, [this](QChar key) { return edTNVEDKeyPress(key); });
    pGrupp->setMouseTracking(true);
    pGrupp->installEventFilter(this);
    ACcbVid->onDropDown = [this] { ACcbVidDropDown(); };
    ACcbColor->onDropDown = [this] { ACcbColorDropDown(); };
    // The name follows every editor that takes part in it.
    for (const NkProfile::NamePart& part : m_profile.nameParts)
        for (const QString& name : {part.editor, part.own, part.kindEditor}) {
            QWidget* w = control(name);
            if (auto* box = qobject_cast<QComboBox*>(w))
                connect(box, &QComboBox::currentTextChanged, this,
                        guarded([this](const QString&) { UpdateMemo(); }));
            else if (auto* edit = qobject_cast<QLineEdit*>(w))
                connect(edit, &QLineEdit::textChanged, this,
                        guarded([this](const QString&) { UpdateMemo(); }));
            else if (auto* memo = qobject_cast<QPlainTextEdit*>(w); memo && memo != mmNK)
                connect(memo, &QPlainTextEdit::textChanged, this, guarded([this] { UpdateMemo(); }));
        }
}

// ---------------------------------------------------------------- controls by name

QWidget* TNkCardForm::control(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    if (QCheckBox* s = switches.value(name))
        return s;
    return findChild<QWidget*>(name);
}

bool TNkCardForm::reachable(const QWidget* w) const
{
    for (const QWidget* at = w; at && at != this; at = at->parentWidget()) {
        if (at->maximumHeight() == 0)
            return false;
        if (!qobject_cast<const QStackedWidget*>(at->parentWidget()) && at->isHidden())
            return false;
    }
    return true;
}

QString TNkCardForm::textOf(const QString& name) const
{
    QWidget* w = control(name);
    if (auto* box = qobject_cast<QComboBox*>(w))
        return box->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText();
    if (auto* date = qobject_cast<QDateEdit*>(w))
        return NkCardKit::DateOf(date).toString(u"dd.MM.yyyy"_s);
    return {};
}

void TNkCardForm::setTextOf(const QString& name, const QString& value)
{
    QWidget* w = control(name);
    if (auto* box = qobject_cast<QComboBox*>(w)) {
        if (box->isEditable())
            box->setEditText(value);
        else
            box->setCurrentIndex(box->findText(value));
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(value);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        memo->setPlainText(value);
    }
}

void TNkCardForm::suggestFromList(QComboBox* box, const QString& listName)
{
    suggestFrom(box, [this, box, listName] {
        if (const auto unit = unitLists.constFind(listName); unit != unitLists.cend() && !unit->isEmpty())
            return *unit;
        if (m_profile.lists.contains(listName))
            return m_profile.list(listName);
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    });
}

void TNkCardForm::suggestFrom(QComboBox* box, std::function<QStringList()> source)
{
    m_suggestions.insert(box, source);
    platform::controls::suggestWhileTyping(box, std::move(source));
}

QStringList TNkCardForm::suggestionsOf(const QComboBox* box) const
{
    const auto it = m_suggestions.constFind(box);
    return it == m_suggestions.cend() ? QStringList() : it.value()();
}

void TNkCardForm::boundEditors()
{
    // No value of the catalogue is longer than a read keeps of it: an editor holds no
    // more, and a megabyte pasted goes in cut (laid out whole, it froze the form).
    const int bound = NkCardAnswers::kMaxValueChars;
    // The user hears the bound of the box that cut the text, and that a count takes digits.
    const auto told = [this](const NkCardKit::InputKept& kept) {
        if (kept.refused)
            platform::prompt().showMessage(m_profile.text(u"pastedNotDigits"_s));
        else
            platform::prompt().showMessage(
                m_profile.text(kept.digitsOnly ? u"pastedCutDigits"_s : u"pastedCut"_s).arg(kept.bound));
    };
    // Every one of the form: a group may set its large memos beside the pages.
    for (QLineEdit* line : findChildren<QLineEdit*>())
        if (!qobject_cast<QAbstractSpinBox*>(line->parentWidget()))
            NkCardKit::BoundInput(line, bound, told);
    for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>())
        NkCardKit::BoundInput(memo, bound, told);
}

void TNkCardForm::suggestInEveryListBox()
{
    for (auto it = m_profile.suggestLists.cbegin(); it != m_profile.suggestLists.cend(); ++it)
        if (auto* box = findChild<QComboBox*>(it.key()))
            suggestFromList(box, it.value());
    // The GTIN box takes digits only and offers free GTINs to choose, not to complete.
    for (QWidget* page : {TabSheet1, tsDop})
        for (QComboBox* box : page->findChildren<QComboBox*>())
            if (box->isEditable() && box != acGtinBox && !m_suggestions.contains(box))
                suggestFromList(box, box->objectName());
}

bool TNkCardForm::listedValuesChosen()
{
    for (const NkProfile::Required& r : m_profile.check.listed) {
        auto* box = qobject_cast<QComboBox*>(control(r.control));
        const QString typed = box ? box->currentText().trimmed() : QString();
        if (typed.isEmpty())
            continue;
        // A box left without a list (a heading that names none) has nothing to choose from.
        const QStringList entries = suggestionsOf(box);
        if (entries.isEmpty() || entries.contains(typed))
            continue;
        const auto same = std::find_if(entries.cbegin(), entries.cend(), [&typed](const QString& entry) {
            return platform::controls::sameWhenTyped(typed, entry);
        });
        if (same != entries.cend()) {
            box->setEditText(*same);
            continue;
        }
        MessageDlgCenter(r.message, platform::MsgType::Error, platform::Button::OK);
        box->setFocus();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- lifecycle

void TNkCardForm::FormCreate()
{
    tDS->setDate(QDate::currentDate());
    tSS->setDate(QDate::currentDate());
    dtpStopGS->setDate(QDate::currentDate());
    // The table starts empty: one invisible cell, nothing to send.
    ClearSgNk();
    ModeNK = u"AL"_s;
    PageControl1->setCurrentIndex(0);
    FirstShow = true;
}

void TNkCardForm::FormActivate()
{
    // The form covers the main window when it is shown; an activation after a box the
    // user answered leaves it where it stands, as the user may have moved, sized or
    // maximised it (a form put back over the main window under the pointer would take
    // the click meant for the control that stood there).
    if (host.mainGeometry && platform::placingAtShow(*this) && platform::mayPlace(*this)) {
        const QRect main = host.mainGeometry();
        if (main.isValid()) {
            // The least size of the rows and panels the show handler left, not of those
            // it has just hidden: the form would otherwise keep their height, empty.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            fitPagesToEditors();
            pPages->updateGeometry();
            // The panel holding the pages reads their size again before the form reads
            // the panel's: the form would otherwise take the panel's least size of the
            // last layout, before the show handler hid rows and the pages were fitted (a
            // form taller at its first opening than at the next).
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            platform::placeOverAtShow(*this, main);
        }
    }
    PageControl1->setCurrentIndex(0);
    SearchRow = 0;
    readSettingsInto(true);
    if (QWidget* first = control(u"edArtikul"_s))
        first->setFocus();
}

void TNkCardForm::fitPagesToEditors()
{
    // The profile's width was measured with narrower captions than this platform's
    // fonts draw: the pages take what the editors they show need, up to a tenth more
    // (a list sized by its longest item would take the table's room). The tenth is
    // of the profile's own width, which stays as it is: each activation fits the pages
    // again, and a width grown by one fitting must not raise the cap of the next.
    const int profileWidth = m_profile.sizes.pageWidth;
    const int need = std::min(PageControl1->minimumSizeHint().width(), profileWidth + profileWidth / 10);
    if (need <= pagesLeast())
        return;
    m_fittedPageWidth = need;
    if (Splitter1) {
        PageControl1->setMinimumWidth(need);
        QList<int> sizes = Splitter1->sizes();
        if (sizes.size() == 2 && sizes[0] < need) {
            sizes[1] -= need - sizes[0];
            sizes[0] = need;
            Splitter1->setSizes(sizes);
        }
    } else if (PageControl1->width() < need) {
        PageControl1->setFixedWidth(need);
    }
}

int TNkCardForm::pagesLeast() const
{
    return std::max(m_fittedPageWidth, m_profile.sizes.pageWidth);
}

void TNkCardForm::FormDestroy()
{
    unitLists.clear();
}

void TNkCardForm::FormClose()
{
    // A wait under way ends without the answer it waited for.
    ++m_closings;
    // The control the user is in is left as on a move to another: a memo folds what it
    // grew for the typing, so the form opens again as it opened first.
    if (QWidget* in = focusWidget(); in && isVisible() && in->hasFocus()) {
        in->clearFocus();
        // The room it gives back is laid out while the form still shows (a hidden form's
        // layouts keep the size they last had, and the next showing would open with it):
        // each layout between the page and the form passes the change on in a request of
        // its own.
        for (QWidget* w = in; w && w != this; w = w->parentWidget())
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    PageControl1->setTabVisible(PageControl1->indexOf(tsSettings), false);
}

void TNkCardForm::TitleSgKod()
{
    if (MainParts && MainParts->sgKodZ)
        NkViews::TitleSgKod(m_profile, *MainParts->sgKodZ);
}

void TNkCardForm::TitleSUZGrid(platform::StringGrid& sgZakaz)
{
    NkViews::TitleSUZGrid(m_profile, sgZakaz);
}

bool TNkCardForm::ViewGtinNK(const QString& answer, bool allGroups, bool onlyPublished, QStringList& lines,
                             QStringList& gtins)
{
    return NkViews::ViewGtinNK(m_profile, answer, allGroups, onlyPublished, lines, gtins);
}

bool TNkCardForm::NewTechKart(const QString& gtin)
{
    ClearKartNK();
    if (!GetOneTovarGS1(gtin, 0))
        return false;
    if (!m_profile.switches.analogTechnical) {
        acGtinBox->setEditText(QString());
        acGtinBox->setEnabled(true);
        edGoodId->clear();
        m_keepStartedCard = true;
        return true;
    }
    // The looked-up card's layout stays; the new card is a technical one of its own.
    {
        const QSignalBlocker quiet(cbTovarGtin);
        cbTovarGtin->setCurrentIndex(cbTovarGtin->findText(
            m_profile.maps.value(u"lookupKinds"_s).value(u"analog"_s, u"Техническая карточка"_s)));
    }
    acGtinBox->setEditText(QString());
    acGtinBox->setEnabled(false);
    edGoodId->clear();
    gbKart->setTitle(m_profile.text(u"analogTitle"_s));
    m_keepStartedCard = true;
    return true;
}

void TNkCardForm::FormShow()
{
    pGruppNk->setText(u"   "_s + (host.groupCaption ? host.groupCaption() : QString()));
    const QString inn = host.inn ? host.inn() : QString();
    pINN->setText(u" ИНН: "_s + inn);
    pNameUOT->setText(host.userName ? host.userName() : QString());
    // The main window runs this handler itself before it starts a technical card and
    // then shows the form, which runs it again: that showing keeps the started card
    // rather than choose the remembered card type, which would empty it.
    const bool keepStarted = std::exchange(m_keepStartedCard, false);
    if (!keepStarted && !inn.trimmed().isEmpty() && hasKey(u"techgtin"_s)) {
        MyIniFiles::TIniFile ini(platform::settingsFile());
        const bool tech = ini.ReadInteger(settingsSection(), AppSettings::nameOf(CatalogueSettings::techgtin),
                                          settingDefault(u"techgtin"_s).toInt()) != 0;
        const int item = tech ? cbTovarGtin->findText(u"Техническая карточка"_s) : 0;
        // Showing the form again keeps the card being edited: the layout of its card type
        // is already there, and laying it out anew would empty its GTIN box.
        if (FirstShow || item != cbTovarGtin->currentIndex()) {
            cbTovarGtin->setCurrentIndex(item);
            cbTovarGtinSelect();
        }
    }
    PageControl1->setCurrentIndex(0);
    if (!FirstShow)
        return;
    FirstShow = false;
    // The group has laid its editors out by now, its own rows among the kit's.
    tabOrderAsLaidOut();
    boundEditors();
    if (m_profile.switches.firstShowMode == "TK"_L1)
        ModeNK = u"TK"_s;
    for (auto it = m_profile.lists.constBegin(); it != m_profile.lists.constEnd(); ++it)
        if (it.key().startsWith("List"_L1))
            unitLists.insert(it.key(), it.value());
    if (m_profile.defaultHeading < cbTnved_G->count()) {
        const QSignalBlocker quiet(cbTnved_G);
        cbTnved_G->setCurrentIndex(m_profile.defaultHeading);
    }
    cbTnved_GChange();
    // A new card's defaults, a list's entry chosen as the user would choose it.
    for (const auto& [name, value] : m_profile.startValues) {
        auto* box = qobject_cast<QComboBox*>(control(name));
        if (const int at = box ? box->findText(value) : -1; at >= 0)
            box->setCurrentIndex(at);
        else
            setTextOf(name, value);
    }
    UpdateMemo();
    // The first showing has chosen the heading and filled its lists: the fresh form.
    // Shown on the screen, the group's own showing and the activation follow, and the
    // fresh form is kept again after them.
    keepFreshEditors();
    m_freshPending = formShowing;
}

void TNkCardForm::showEvent(QShowEvent* e)
{
    const bool was = std::exchange(formShowing, true);
    platform::TForm::showEvent(e);
    formShowing = was;
    if (std::exchange(m_freshPending, false))
        keepFreshEditors();
}

// ---------------------------------------------------------------- texts, requests

QString TNkCardForm::CardStatusText(const QString& word) const
{
    return NkCardKit::CardStatusText(m_profile, word);
}

QString TNkCardForm::CardStatusesText(const QString& text) const
{
    return NkCardKit::CardStatusesText(m_profile, text);
}

QString TNkCardForm::CardStatusesList(const QString& text) const
{
    return NkCardKit::CardStatusesList(m_profile, text);
}

QString TNkCardForm::KindToCategoryId(const QString& name) const
{
    return NkCardKit::KindToCategoryId(m_profile, name);
}

QString TNkCardForm::HttpResultText(int code) const
{
    return NkCardKit::HttpResultText(m_profile, code);
}

NK_ALL::Answer TNkCardForm::GenerateGtin(int quantity) const
{
    const NkProfile::Request how = m_profile.request(u"generateGtins"_s);
    NK_ALL::Request r;
    r.method = u"POST"_s;
    r.url = Hosts::NationalCatalogue() + u"/v3/generate-gtins?quantity="_s + QString::number(quantity);
    r.auth = NkCardKit::RequestAuth(how);
    r.log = NkCardKit::RequestLog(m_profile, u"generateGtins"_s, NK_ALL::LogRecord::Catalogue);
    r.token = host.token ? host.token() : QString();
    r.apikey = ApiKeyGS;
    r.keepAliveTimeout = how.timeout;
    return NK_ALL::Send(r);
}

platform::ModalResult TNkCardForm::MessageDlgCenter(const QString& text, platform::MsgType type,
                                                    platform::Buttons buttons) const
{
    return NkCardKit::MessageDlgCenter(text, type, buttons);
}

// ---------------------------------------------------------------- settings

QString TNkCardForm::settingsSection() const
{
    if (m_profile.settings.section == "group"_L1)
        return m_profile.groupCode;
    return host.inn ? host.inn().trimmed() : QString();
}

QString TNkCardForm::switchSection() const
{
    return m_profile.settings.switchSection == "group"_L1 ? m_profile.groupCode : settingsSection();
}

bool TNkCardForm::hasKey(const QString& key) const
{
    return m_profile.settings.keys.contains(key);
}

QString TNkCardForm::settingDefault(const QString& key) const
{
    if (m_profile.settings.defaults.contains(key))
        return m_profile.settings.defaults.value(key);
    const CatalogueSettings::Key* k = CatalogueSettings::cardKey(key);
    return k ? AppSettings::defaultOf(*k) : QString();
}

QDate TNkCardForm::defaultStart(const QString& configured) const
{
    QDate start = QDate::fromString(configured, Shoes::FS.shortDateFormat);
    if (!start.isValid())
        start = QDate::fromString(settingDefault(m_profile.settings.startKey), Shoes::FS.shortDateFormat);
    return start.isValid() ? start : kFirstDay;
}

void TNkCardForm::setDefaultDates(const QString& configured)
{
    dtpStartGS->setDate(defaultStart(configured));
    dtpStopGS->setDate(QDate::currentDate());
}

void TNkCardForm::readSettingsInto(bool all)
{
    const bool noInn = !host.inn || host.inn().trimmed().isEmpty();
    // Activation and the settings page may fall back to start dates of their own.
    const QString start = all ? m_profile.switches.startAtActivation : m_profile.switches.startOnPage;
    const auto readSwitches = [this](const MyIniFiles::TIniFile& ini) {
        for (const NkProfile::Switch& s : m_profile.settings.switches) {
            bool ok = false;
            const int value = ini.ReadString(switchSection(), s.key, QString()).trimmed().toInt(&ok);
            switches.value(s.control)->setChecked(ok ? value != 0 : s.def);
        }
    };
    if (noInn) {
        // Switches kept in the group's own section need no participant.
        if (all && m_profile.settings.innOptional && switchSection() != settingsSection())
            readSwitches(MyIniFiles::TIniFile(platform::settingsFile()));
        setDefaultDates(start);
        edApiKey->clear();
        edApiKey->hide();
        cboxApiKey->setChecked(false);
        if (all)
            ApiKeyGS.clear();
        if (all && m_profile.switches.countResetWithoutInn)
            udKolGs->setValue(std::min(settingDefault(u"CountNK"_s).toInt(), m_profile.settings.countMax));
        return;
    }
    MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString section = settingsSection();
    const auto read = [&](const CatalogueSettings::Key& key) {
        return ini.ReadString(section, AppSettings::nameOf(key), QString()).trimmed();
    };
    const NkProfile::Settings& keys = m_profile.settings;
    if (hasKey(keys.startKey)) {
        const QString stored = read(*CatalogueSettings::cardKey(keys.startKey));
        const QDate d = QDate::fromString(stored, Shoes::FS.shortDateFormat);
        const bool blankIsDefault = all && m_profile.switches.blankStartIsDefault && stored.isEmpty();
        dtpStartGS->setDate(d.isValid() ? d : defaultStart(blankIsDefault ? QString() : start));
    }
    if (hasKey(keys.stopKey) && !(all && keys.stopOnPageOnly)) {
        const QDate d =
            QDate::fromString(read(*CatalogueSettings::cardKey(keys.stopKey)), Shoes::FS.shortDateFormat);
        dtpStopGS->setDate(d.isValid() ? d : QDate::currentDate());
    }
    if (all && hasKey(u"CountNK"_s)) {
        const int def = settingDefault(u"CountNK"_s).toInt();
        bool ok = false;
        int count = read(CatalogueSettings::CountNK).toInt(&ok);
        if (!ok)
            count = def;
        udKolGs->setValue(std::min(count, m_profile.settings.countMax));
    }
    if (all)
        readSwitches(ini);
    if (hasKey(u"apikeyGS"_s)) {
        edApiKey->setText(
            ini.ReadString(section, AppSettings::nameOf(CatalogueSettings::apikeyGS), QString()));
        const bool key = !edApiKey->text().trimmed().isEmpty();
        cboxApiKey->setChecked(key);
        edApiKey->setVisible(key);
        if (!key)
            edApiKey->clear();
        if (all)
            ApiKeyGS = key ? edApiKey->text() : QString();
    }
}

void TNkCardForm::sbSettingsGSClick()
{
    const int page = PageControl1->indexOf(tsSettings);
    PageControl1->setTabVisible(page, true);
    PageControl1->setCurrentIndex(page);
    readSettingsInto(false);
}

void TNkCardForm::cboxApiKeyClick()
{
    edApiKey->setVisible(cboxApiKey->isChecked());
}

void TNkCardForm::sbDefaultGSClick()
{
    const auto confirmed = [] {
        return platform::prompt().messageBox(u"Вы уверены, что хотите установить стандартные настройки?"_s,
                                             u"Сохранение настроек"_s,
                                             platform::Buttons(platform::Button::Yes) | platform::Button::No,
                                             platform::MsgType::Confirmation) == platform::ModalResult::Yes;
    };
    // A group that asks first leaves the page as it stands when the user declines.
    const bool askFirst = m_profile.switches.standard == "askFirst"_L1;
    if (askFirst && !confirmed())
        return;
    setDefaultDates(m_profile.switches.startStandard);
    dtpStopGS->setDateTime(QDateTime::currentDateTime());
    cboxApiKey->setChecked(false);
    edApiKey->clear();
    edApiKey->hide();
    for (const NkProfile::Switch& s : m_profile.settings.switches)
        switches.value(s.control)->setChecked(s.standard);
    udKolGs->setValue(std::min(settingDefault(u"CountNK"_s).toInt(), m_profile.settings.countMax));
    if (m_profile.switches.standard == "blank"_L1) {
        // Blank keys: the next activation takes the defaults, and the key is no longer used.
        if (!host.inn || host.inn().trimmed().isEmpty())
            return;
        MyIniFiles::TIniFile ini(platform::settingsFile());
        QList<std::pair<QString, QString>> blank;
        for (const CatalogueSettings::Key* key :
             {&CatalogueSettings::apikeyGS, CatalogueSettings::cardKey(m_profile.settings.startKey),
              CatalogueSettings::cardKey(m_profile.settings.stopKey)})
            if (key && hasKey(QLatin1String(key->name)))
                blank.append({AppSettings::nameOf(*key), QString()});
        ini.WriteStrings(settingsSection(), blank);
        ApiKeyGS.clear();
        PageControl1->setTabVisible(PageControl1->indexOf(tsSettings), false);
        return;
    }
    if (m_profile.switches.standard == "save"_L1) {
        ApiKeyGS.clear();
        sbSaveGSClick();
        return;
    }
    if (askFirst || confirmed())
        sbSaveGSClick();
}

bool TNkCardForm::keyKeptNow() const
{
    return m_profile.settings.keyKeptWhenBlank && edApiKey->text().trimmed().isEmpty();
}

bool TNkCardForm::writeSettings()
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString section = settingsSection();
    QList<std::pair<QString, QString>> values;
    const auto put = [&](const CatalogueSettings::Key& key, const QString& value) {
        if (hasKey(QLatin1String(key.name)))
            values.append({AppSettings::nameOf(key), value});
    };
    if (!keyKeptNow())
        put(CatalogueSettings::apikeyGS, edApiKey->text());
    put(*CatalogueSettings::cardKey(m_profile.settings.startKey),
        dtpStartGS->date().toString(u"dd.MM.yyyy"_s));
    if (!m_profile.settings.stopOnPageOnly && m_profile.settings.stopSaved)
        put(*CatalogueSettings::cardKey(m_profile.settings.stopKey),
            dtpStopGS->date().toString(u"dd.MM.yyyy"_s));
    put(CatalogueSettings::CountNK, QString::number(udKolGs->value()));
    const QList<std::pair<QString, QString>> switched = switchValues();
    if (switchSection() == section)
        return ini.WriteStrings(section, values + switched);
    return ini.WriteStrings(section, values) &&
           (switched.isEmpty() || ini.WriteStrings(switchSection(), switched));
}

QList<std::pair<QString, QString>> TNkCardForm::switchValues() const
{
    QList<std::pair<QString, QString>> values;
    for (const NkProfile::Switch& s : m_profile.settings.switches)
        values.append({s.key, switches.value(s.control)->isChecked() ? u"1"_s : u"0"_s});
    return values;
}

void TNkCardForm::sbSaveGSClick()
{
    const QString inn = host.inn ? host.inn().trimmed() : QString();
    const bool innOptional = m_profile.settings.innOptional;
    if (!innOptional) {
        QString refusal;
        if (inn.isEmpty())
            refusal = u"Вы не указали ИНН участника оборота!"_s;
        else if (!Shoes::CheckINN(inn))
            refusal = u"Введен некорректный ИНН участника оборота"_s;
        if (!refusal.isEmpty()) {
            MessageDlgCenter(refusal, platform::MsgType::Error, platform::Button::OK);
            if (host.markInnWrong)
                host.markInnWrong();
            close();
            return;
        }
    }
    if (inn.isEmpty()) {
        // The name's parts need no participant: without an INN only they are stored.
        if (const QList<std::pair<QString, QString>> switched = switchValues();
            !switched.isEmpty() && switchSection() != settingsSection())
            MyIniFiles::TIniFile(platform::settingsFile()).WriteStrings(switchSection(), switched);
    } else {
        if (hasKey(u"apikeyGS"_s) && !keyKeptNow() &&
            !(m_profile.settings.keyUnlessInn && edApiKey->text().trimmed() == inn))
            ApiKeyGS = innOptional ? edApiKey->text().trimmed() : edApiKey->text();
        writeSettings();
    }
    PageControl1->setTabVisible(PageControl1->indexOf(tsSettings), false);
    PageControl1->setCurrentIndex(0);
}

void TNkCardForm::kitPageChange()
{
    QWidget* now = PageControl1->currentWidget();
    // The buttons under the editors serve the card's pages, not the settings.
    pKnopki->setVisible(now != tsSettings);
    if (now == tsSettings)
        return;
    PageControl1->setTabVisible(PageControl1->indexOf(tsSettings), false);
    QFont f = sbSaveGtin->font();
    f.setBold(true);
    sbSaveGtin->setFont(f);
    QPalette pal = sbSaveGtin->palette();
    pal.setColor(QPalette::ButtonText, QColor(0, 0, 0x80));
    sbSaveGtin->setPalette(pal);
}

void TNkCardForm::Splitter1Moved()
{
    if (!Splitter1)
        return;
    const int least = PageControl1->minimumWidth();
    QList<int> sizes = Splitter1->sizes();
    if (sizes.size() == 2 && sizes[0] < least) {
        sizes[1] -= least - sizes[0];
        sizes[0] = least;
        Splitter1->setSizes(sizes);
    }
    // The page is laid out at its new width before the group panel's width is read.
    if (QWidget* page = PageControl1->currentWidget(); page && page->layout())
        page->layout()->activate();
    const int width = std::max(0, pGrupp->width() - m_profile.sizes.splitterMargin);
    for (const QString& name : m_profile.sizes.splitterFollowers)
        if (QWidget* w = control(name))
            w->setMaximumWidth(width);
}
