/*
 * Shows a dialog that derives a TN VED code from questions about a shoe. The answers live in the
 * TnVedWizard member, not in the controls: a user's change goes through answer() into the wizard,
 * and refresh() then redraws ticks, lists, visible rows and the banner from it. Those redraws
 * block signals, so they are not taken for new answers. Finishing hands the wizard's code to
 * takeCode, by default the footwear form, and closes the dialog; cancelling only closes it.
 */
#include "catalogue/shoes/PodborTNVED.h"

#include "catalogue/shoes/NC_shoes_frm.h"
#include "platform/Guarded.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using platform::guarded;

TPodborTNVED* PodborTNVED = nullptr;

namespace {

// The items of a gender list as the wizard offers them; the choice kept when it stays.
void setItems(QComboBox* box, const QStringList& items, const QString& chosen)
{
    const QSignalBlocker quiet(box);
    // The items are replaced only when their number changes, so a new gender list has to differ in
    // length to be taken over.
    if (box->count() != items.size()) {
        box->clear();
        box->addItems(items);
    }
    // A choice that the list lacks gives -1, and max() turns it into the first item.
    box->setCurrentIndex(std::max(0, int(items.indexOf(chosen))));
}

void setTicked(QCheckBox* box, bool on)
{
    // An unblocked setChecked() would emit toggled, and through onTick start another answer and
    // refresh within the running one.
    const QSignalBlocker quiet(box);
    box->setChecked(on);
}

} // namespace

TPodborTNVED::TPodborTNVED(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"PodborTNVED"_s);
    setWindowTitle(u"Подбор ТН ВЭД по параметрам"_s);
    resize(560, 460);
    auto* v = new QVBoxLayout(this);
    pTNVED = platform::make<QLabel>(this, "pTNVED");
    pTNVED->setAlignment(Qt::AlignCenter);
    pTNVED->setMinimumHeight(48);
    QFont big = pTNVED->font();
    big.setBold(true);
    big.setPointSize(18);
    pTNVED->setFont(big);
    pTNVED->setStyleSheet(u"color: blue;"_s);
    v->addWidget(pTNVED);
    auto* pPodbor = platform::make<QFrame>(this, "pPodbor");
    auto* rows = new QVBoxLayout(pPodbor);
    // Each question gets its own container, so hiding one entry of m_rows hides its label and
    // controls together. The order of the calls below is the order on screen, and each value of
    // TnVedWizard::Row needs its call, because refresh() uses the entries without a null check.
    const auto row = [&](TnVedWizard::Row which, std::initializer_list<QWidget*> widgets) {
        auto* w = new QWidget(pPodbor);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        for (QWidget* c : widgets) {
            c->setParent(w);
            h->addWidget(c);
        }
        h->addStretch(1);
        rows->addWidget(w);
        m_rows[which] = w;
    };
    const QStringList genders = m_wizard.genders();
    cbVerh = platform::controls::list(
        pPodbor, "cbVerh",
        {u"Резина"_s, u"Пластмасса"_s, u"Натуральная кожа"_s, u"Текстиль"_s, u"Прочие материалы"_s});
    // Item 2, natural leather, is shown for information and cannot be changed, so no signal of
    // this box is connected.
    cbVerh->setCurrentIndex(2);
    cbVerh->setEnabled(false);
    row(TnVedWizard::Upper, {new QLabel(u"Верх: "_s), cbVerh});
    ckSport = platform::controls::check(pPodbor, "ckSport", u"Спортивная обувь"_s);
    ckSnow = platform::controls::check(pPodbor, "ckSnow", u"Лыжная и для сноуборда"_s);
    row(TnVedWizard::Sport, {ckSport, ckSnow});
    ckPodnosok = platform::controls::check(pPodbor, "ckPodnosok", u"Защитный металлический подносок"_s);
    row(TnVedWizard::ToeCap, {ckPodnosok});
    cbPodoshva = platform::controls::list(pPodbor, "cbPodoshva", TnVedWizard::soles());
    // The box is sized for about 30 characters and not by its longest item, so long sole texts do
    // not stretch the dialog.
    cbPodoshva->setMinimumContentsLength(30);
    cbPodoshva->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    row(TnVedWizard::Sole, {new QLabel(u"Подошва:"_s), cbPodoshva});
    ckSandal = platform::controls::check(pPodbor, "ckSandal",
                                         u"Сандалии?  (верх из ремешков, проходящих через подъем...)"_s);
    ckSandal->setToolTip(u"обувь с подошвой из натуральной кожи и верхом из ремешков из натуральной кожи, "
                         u"проходящих через подъем и охватывающих большой палец стопы"_s);
    row(TnVedWizard::Sandals, {ckSandal});
    ckLodig = platform::controls::check(pPodbor, "ckLodig", u"Закрывает лодыжку"_s);
    ckDerevo = platform::controls::check(pPodbor, "ckDerevo", u"Деревянная платформа"_s);
    row(TnVedWizard::PlatformAnkle, {ckLodig, ckDerevo});
    ckIkra = platform::controls::check(pPodbor, "ckIkra", u"Закрывает часть икры"_s);
    cbPolIkra = platform::controls::list(pPodbor, "cbPolIkra", genders);
    row(TnVedWizard::Calf, {ckIkra, cbPolIkra});
    ckTapki = platform::controls::check(pPodbor, "ckTapki", u"Комнатная (домашняя) обувь"_s);
    row(TnVedWizard::Slippers, {ckTapki});
    ckSoyuz = platform::controls::check(pPodbor, "ckSoyuz", u"Союзка из ремешков или перфорация"_s);
    ckKabluk = platform::controls::check(pPodbor, "ckKabluk", u"Каблук более 3 см"_s);
    row(TnVedWizard::StrapsHeel, {ckSoyuz, ckKabluk});
    cbPolOnly = platform::controls::list(pPodbor, "cbPolOnly", genders);
    row(TnVedWizard::Gender, {new QLabel(u"Пол:"_s), cbPolOnly});
    rows->addStretch(1);
    v->addWidget(pPodbor, 1);
    auto* bar = new QHBoxLayout;
    SpeedButton1 = platform::controls::button(this, "SpeedButton1", u"Закончить подбор"_s);
    SpeedButton2 = platform::controls::button(this, "SpeedButton2", u"Отменить подбор"_s);
    bar->addStretch(1);
    bar->addWidget(SpeedButton1);
    bar->addWidget(SpeedButton2);
    v->addLayout(bar);

    // The global is looked up at the moment of the call, so the form may be created after this
    // dialog; without it the code goes nowhere.
    takeCode = [](const QString& code) {
        if (NC_shoes_frm)
            NC_shoes_frm->takeWizardCode(code);
    };
    // The setter is kept by value, as the connection outlives this call, while the inner lambda
    // may use references because answer() runs it at once.
    const auto onTick = [this](QCheckBox* box, void (TnVedWizard::*set)(bool)) {
        connect(box, &QCheckBox::toggled, this,
                guarded([this, set](bool on) { answer([&](TnVedWizard& w) { (w.*set)(on); }); }));
    };
    onTick(ckSport, &TnVedWizard::setSport);
    onTick(ckSnow, &TnVedWizard::setSki);
    onTick(ckPodnosok, &TnVedWizard::setToeCap);
    onTick(ckSandal, &TnVedWizard::setSandals);
    onTick(ckDerevo, &TnVedWizard::setPlatform);
    onTick(ckLodig, &TnVedWizard::setAnkle);
    onTick(ckIkra, &TnVedWizard::setCalf);
    onTick(ckTapki, &TnVedWizard::setSlippers);
    onTick(ckSoyuz, &TnVedWizard::setStraps);
    onTick(ckKabluk, &TnVedWizard::setHeel);
    // activated reports only choices made by the user, so setting the index in refresh() does not
    // come back as an answer.
    connect(cbPodoshva, &QComboBox::activated, this,
            guarded([this](int item) { answer([item](TnVedWizard& w) { w.setSole(item); }); }));
    connect(cbPolIkra, &QComboBox::activated, this, guarded([this](int) {
                answer([this](TnVedWizard& w) { w.setCalfGender(cbPolIkra->currentText()); });
            }));
    connect(cbPolOnly, &QComboBox::activated, this, guarded([this](int) {
                answer([this](TnVedWizard& w) { w.setGender(cbPolOnly->currentText()); });
            }));
    connect(SpeedButton1, &QPushButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QPushButton::clicked, this, guarded([this] { SpeedButton2Click(); }));
    refresh();
}

void TPodborTNVED::refresh()
{
    const TnVedWizard& w = m_wizard;
    for (int r = 0; r < TnVedWizard::RowCount; ++r)
        m_rows[r]->setVisible(w.offered(TnVedWizard::Row(r)));
    setTicked(ckSport, w.sport);
    setTicked(ckSnow, w.ski);
    // Skiing is asked only once sport is ticked, and the heel below only once straps are; the row
    // itself stays visible for the first box.
    ckSnow->setVisible(w.sport);
    setTicked(ckPodnosok, w.toeCap);
    {
        const QSignalBlocker quiet(cbPodoshva);
        cbPodoshva->setCurrentIndex(w.sole);
    }
    setTicked(ckSandal, w.sandals);
    setTicked(ckDerevo, w.platform);
    setTicked(ckLodig, w.ankle);
    setTicked(ckIkra, w.calf);
    setItems(cbPolIkra, w.genders(), w.calfGender);
    setTicked(ckTapki, w.slippers);
    setTicked(ckSoyuz, w.straps);
    setTicked(ckKabluk, w.heel);
    ckKabluk->setVisible(w.straps);
    setItems(cbPolOnly, w.genders(), w.gender);
    pTNVED->setText(w.code());
}

void TPodborTNVED::SpeedButton1Click()
{
    if (takeCode)
        takeCode(m_wizard.code());
    close();
}

void TPodborTNVED::SpeedButton2Click()
{
    // Nothing has left the wizard before this point, so cancelling has nothing to undo.
    close();
}
