/*
 * Shows and stores the settings for ordering codes and for naming the folders and files they are
 * saved in. The constructor builds the boxes and sets their first states before it connects the
 * handlers; FormShow then loads stored values for the product group in Shoes::KodTG, and
 * SpeedButton1Click checks and stores them. Two master boxes, cbMyFolder and cbNewNameTovar,
 * enable the part boxes that belong to them, and a change in a connected part box sets its master
 * from whether some part is ticked. Handlers also run on changes made by the program, so the order
 * of setChecked calls matters.
 */
#include "orders/OptionSUZform.h"

#include "common/AppSettings.h"
#include "common/Shoes.h"
#include "operator/OperatorSettings.h"
#include "operator/SUZ_Form.h"
#include "operator/SuzCardListHooks.h"
#include "orders/OrdersSettings.h"
#include "orders/SuzOrders.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

TOptionSUZform* OptionSUZform = nullptr;

namespace {

using Key = AppSettings::Key;

// The groups whose code files may be renamed from product data.
bool renamingGroup(const QString& group)
{
    // FormShow needs a branch for each group named here: it picks the boxes to show by its own
    // tests, while the window height and cbNewNameTovarClick go by this list.
    static const QStringList groups = {u"lp"_s,        u"furslp"_s,    u"milk"_s,  u"toys"_s,   u"shoes"_s,
                                       u"chemistry"_s, u"perfumery"_s, u"radio"_s, u"gadgets"_s};
    return groups.contains(group);
}

bool ticked(const QCheckBox* box)
{
    return box->isChecked();
}

// setChecked emits toggled only when the state differs, so loading a value the box already shows
// runs no handler.
void load(QCheckBox* box, const Key& key)
{
    box->setChecked(AppSettings::readBool(key));
}

// The value is written as the text "1" or "0", which load gets back through readBool.
void store(const QCheckBox* box, const Key& key)
{
    AppSettings::write(key, box->isChecked() ? u"1"_s : u"0"_s);
}

// The boxes arrive already made and move under the new group, which owns them from then on. Their
// order in the list is their order from left to right.
QGroupBox* partGroup(QWidget* parent, const char* name, std::initializer_list<QCheckBox*> boxes)
{
    auto* g = platform::make<QGroupBox>(parent, name);
    g->setTitle(u"Указывать в названии файла"_s);
    auto* l = new QHBoxLayout(g);
    for (QCheckBox* b : boxes) {
        b->setParent(g);
        l->addWidget(b);
    }
    l->addStretch();
    return g;
}

} // namespace

TOptionSUZform::TOptionSUZform(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"OptionSUZform"_s);
    setCaption(u"Расширенные настройки работы с заказами"_s);
    buildWindow();
}

void TOptionSUZform::buildWindow()
{
    using platform::controls::check;
    resize(620, 300);
    auto* root = new QVBoxLayout(this);

    gbSetting = platform::make<QGroupBox>(this, "gbSetting");
    gbSetting->setTitle(u"Общие настройки"_s);
    auto* setting = new QVBoxLayout(gbSetting);
    cbDialog = check(gbSetting, "cbDialog", u"Не выводить диалоги и предупреждения при создании заказов"_s);
    cbNotPub = check(gbSetting, "cbNotPub", u"Разрешить заказ кодов на не опубликованные карточки"_s);
    cbKillZakaz = check(gbSetting, "cbKillZakaz", u"Разрешить множественное закрытие заказов"_s);
    cbAllLp = check(gbSetting, "cbAllLp", u"Показывать все карточки легкпрома, не разделяя по слоям"_s);
    for (QCheckBox* b : {cbDialog, cbNotPub, cbKillZakaz, cbAllLp})
        setting->addWidget(b);
    cbAllLp->hide();
    root->addWidget(gbSetting);

    gbSave = platform::make<QGroupBox>(this, "gbSave");
    gbSave->setTitle(u"Настройки сохранения заказов"_s);
    auto* save = new QVBoxLayout(gbSave);
    cbMyDir = check(gbSave, "cbMyDir", u"Показывать диалог выбора места сохранения заказов"_s);
    cbMyFolder = check(gbSave, "cbMyFolder", u"Сохранять заказы в отдельных папках "_s);
    save->addWidget(cbMyDir);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(cbMyFolder);
    gbFolder = platform::make<QGroupBox>(gbSave, "gbFolder");
    gbFolder->setTitle(u"Указывать в названии папки"_s);
    auto* folder = new QHBoxLayout(gbFolder);
    cbName = check(gbFolder, "cbName", u"Наименование организации"_s);
    cbInn = check(gbFolder, "cbInn", u"ИНН"_s);
    cbDate = check(gbFolder, "cbDate", u"Дату"_s);
    for (QCheckBox* b : {cbName, cbInn, cbDate})
        folder->addWidget(b);
    folderRow->addWidget(gbFolder, 1);
    save->addLayout(folderRow);
    cbDtVr = check(gbSave, "cbDtVr", u"Добавлять дату и время в начале файла"_s);
    // Hidden, yet FormShow loads it and SpeedButton1Click stores it, so the stored value survives
    // a save.
    cbDtVr->hide();
    save->addWidget(cbDtVr);
    root->addWidget(gbSave);

    gbNameFile = platform::make<QGroupBox>(this, "gbNameFile");
    gbNameFile->setTitle(u"Названия файлов заказов"_s);
    auto* names = new QVBoxLayout(gbNameFile);
    cbNewNameTovar = check(gbNameFile, "cbNewNameTovar", u"Переименовывать заказы"_s);
    names->addWidget(cbNewNameTovar);
    // The part boxes are made under the window because their groups do not exist yet; partGroup
    // moves them.
    cbNameLp = check(this, "cbNameLp", u"Наименование"_s);
    cbColorLp = check(this, "cbColorLp", u"Цвет"_s);
    cbSizeLp = check(this, "cbSizeLp", u"Размер"_s);
    cbNameToys = check(this, "cbNameToys", u"Наименование"_s);
    cbArtikulToys = check(this, "cbArtikulToys", u"Артикул"_s);
    cbMaterialToys = check(this, "cbMaterialToys", u"Материал"_s);
    cbNameChemistry = check(this, "cbNameChemistry", u"Наименование товара"_s);
    cbBrandChemistry = check(this, "cbBrandChemistry", u"Товарный знак"_s);
    cbVolumeChemistry = check(this, "cbVolumeChemistry", u"Объем/вес"_s);
    cbNameRadio = check(this, "cbNameRadio", u"Наименование товара"_s);
    cbBrandRadio = check(this, "cbBrandRadio", u"Товарный знак"_s);
    cbArtikulRadio = check(this, "cbArtikulRadio", u"Модель/Артикул"_s);
    cbNameTovar = check(this, "cbNameTovar", u"Наименование"_s);
    cbPackTovar = check(this, "cbPackTovar", u"Упаковка"_s);
    cbVolumeTovar = check(this, "cbVolumeTovar", u"Вес"_s);
    cbFatTovar = check(this, "cbFatTovar", u"Жирность"_s);
    gbNameTovarLp = partGroup(gbNameFile, "gbNameTovarLp", {cbNameLp, cbColorLp, cbSizeLp});
    gbNameTovarToys = partGroup(gbNameFile, "gbNameTovarToys", {cbNameToys, cbArtikulToys, cbMaterialToys});
    gbNameTovarChemistry =
        partGroup(gbNameFile, "gbNameTovarChemistry", {cbNameChemistry, cbBrandChemistry, cbVolumeChemistry});
    gbNameTovarRadio = partGroup(gbNameFile, "gbNameTovarRadio", {cbNameRadio, cbBrandRadio, cbArtikulRadio});
    gbNameTovarMilk =
        partGroup(gbNameFile, "gbNameTovarMilk", {cbNameTovar, cbPackTovar, cbVolumeTovar, cbFatTovar});
    for (QGroupBox* g :
         {gbNameTovarLp, gbNameTovarToys, gbNameTovarChemistry, gbNameTovarRadio, gbNameTovarMilk})
        names->addWidget(g);
    gbNameFile->hide();
    root->addWidget(gbNameFile);
    root->addStretch();

    auto* buttons = new QHBoxLayout;
    SpeedButton1 = platform::make<QToolButton>(this, "SpeedButton1");
    SpeedButton1->setText(u"Сохранить"_s);
    SpeedButton2 = platform::make<QToolButton>(this, "SpeedButton2");
    SpeedButton2->setText(u"Закрыть окно"_s);
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    root->addLayout(buttons);

    // States at start.
    cbMyFolder->setChecked(true);
    cbDate->setChecked(true);
    for (QCheckBox* b : {cbName, cbInn, cbDate})
        b->setEnabled(false);
    cbNewNameTovar->setChecked(true);
    for (QCheckBox* b : {cbNameLp, cbColorLp, cbSizeLp, cbNameToys, cbArtikulToys, cbMaterialToys}) {
        b->setChecked(true);
        b->setEnabled(false);
    }
    for (QCheckBox* b : {cbNameChemistry, cbBrandChemistry, cbVolumeChemistry, cbNameRadio, cbArtikulRadio})
        b->setChecked(true);

    // Connecting comes after the states above are set, so those setChecked calls run no handler.
    // The lambda drops the bool that toggled carries, since the handlers read the boxes
    // themselves.
    const auto onChange = [this](QCheckBox* box, void (TOptionSUZform::*handler)()) {
        connect(box, &QCheckBox::toggled, this,
                platform::guarded([this, handler](bool) { (this->*handler)(); }));
    };
    onChange(cbMyFolder, &TOptionSUZform::cbMyFolderClick);
    for (QCheckBox* b : {cbName, cbInn, cbDate})
        onChange(b, &TOptionSUZform::cbNameClick);
    onChange(cbNewNameTovar, &TOptionSUZform::cbNewNameTovarClick);
    for (QCheckBox* b : {cbNameLp, cbColorLp, cbSizeLp})
        onChange(b, &TOptionSUZform::cbNameLpClick);
    for (QCheckBox* b : {cbNameToys, cbArtikulToys, cbMaterialToys})
        onChange(b, &TOptionSUZform::cbNameToysClick);
    for (QCheckBox* b : {cbNameChemistry, cbBrandChemistry, cbVolumeChemistry})
        onChange(b, &TOptionSUZform::cbNameChemistryClick);
    for (QCheckBox* b : {cbNameRadio, cbBrandRadio, cbArtikulRadio})
        onChange(b, &TOptionSUZform::cbNameRadioClick);
    connect(SpeedButton1, &QToolButton::clicked, this, platform::guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this,
            platform::guarded(this, &TOptionSUZform::SpeedButton2Click));
}

void TOptionSUZform::cbMyFolderClick()
{
    for (QCheckBox* b : {cbName, cbInn, cbDate})
        b->setEnabled(cbMyFolder->isChecked());
}

// Sets the master from its parts. With only cbDate ticked, unticking it also unticks cbMyFolder,
// which disables all three parts until cbMyFolder is ticked again.
void TOptionSUZform::cbNameClick()
{
    cbMyFolder->setChecked(ticked(cbName) || ticked(cbInn) || ticked(cbDate));
    // Called directly as well, because setChecked emits nothing when cbMyFolder already has the
    // wanted state.
    cbMyFolderClick();
}

void TOptionSUZform::cbNewNameTovarClick()
{
    // For other groups FormShow keeps gbNameFile hidden, so the part boxes are left as they are.
    if (!renamingGroup(Shoes::KodTG))
        return;
    // The sixteen part boxes switch together whatever the group, so those in hidden groups follow
    // the master too.
    for (QCheckBox* b : {cbNameLp, cbColorLp, cbSizeLp, cbNameToys, cbArtikulToys, cbMaterialToys,
                         cbNameChemistry, cbBrandChemistry, cbVolumeChemistry, cbNameRadio, cbBrandRadio,
                         cbArtikulRadio, cbNameTovar, cbPackTovar, cbVolumeTovar, cbFatTovar})
        b->setEnabled(cbNewNameTovar->isChecked());
}

// Serves lp, furslp and shoes, which share these three boxes.
void TOptionSUZform::cbNameLpClick()
{
    cbNewNameTovar->setChecked(ticked(cbNameLp) || ticked(cbColorLp) || ticked(cbSizeLp));
    cbNewNameTovarClick();
}

// Looks only at its own three boxes, since ticks left in the hidden boxes of other groups say
// nothing about the current one.
void TOptionSUZform::cbNameToysClick()
{
    cbNewNameTovar->setChecked(ticked(cbNameToys) || ticked(cbArtikulToys) || ticked(cbMaterialToys));
    cbNewNameTovarClick();
}

void TOptionSUZform::cbNameChemistryClick()
{
    cbNewNameTovar->setChecked(ticked(cbNameChemistry) || ticked(cbBrandChemistry) ||
                               ticked(cbVolumeChemistry));
    cbNewNameTovarClick();
}

void TOptionSUZform::cbNameRadioClick()
{
    cbNewNameTovar->setChecked(ticked(cbNameRadio) || ticked(cbBrandRadio) || ticked(cbArtikulRadio));
    cbNewNameTovarClick();
}

// Works in stages: hide the five groups of name parts, load the general options, then show the one
// group that fits Shoes::KodTG. Hiding comes first because the window is kept between showings and
// the product group may differ from the last time.
void TOptionSUZform::FormShow()
{
    using namespace OrdersSettings;
    const QString group = Shoes::KodTG;
    for (QGroupBox* g :
         {gbNameTovarLp, gbNameTovarToys, gbNameTovarChemistry, gbNameTovarRadio, gbNameTovarMilk})
        g->hide();
    // The extra height makes room for gbNameFile, which is shown for exactly these groups.
    resize(width(), renamingGroup(group) ? 400 : 300);
    gbSetting->setFixedHeight(90);
    cbAllLp->setChecked(false);
    cbAllLp->hide();

    load(cbNotPub, OperatorSettings::SuzNotPablic);
    load(cbMyDir, SuzMyDir);
    load(cbDtVr, FileDateTime);
    // The handler of this box enables or disables the three folder parts; a part that changes
    // state below recomputes cbMyFolder in turn.
    load(cbMyFolder, SuzMyFolder);
    load(cbDialog, SuzDialog);
    load(cbName, SuzFileName);
    load(cbInn, SuzFileInn);
    load(cbDate, SuzFileDate);

    // Boxes and keys are matched by index: boxes[i] is loaded from *keys[i], so both arrays must
    // list the parts in the same order. For radio that means the article comes before the brand in
    // both.
    struct Parts
    {
        QGroupBox* group;
        std::array<QCheckBox*, 3> boxes;
        std::array<const Key*, 3> keys;
    };
    std::optional<Parts> parts;
    // Shoes borrows the lp boxes but has keys of its own, so the choices for the two are stored
    // apart.
    if (group == u"lp"_s || group == u"furslp"_s)
        parts = Parts{gbNameTovarLp, {cbNameLp, cbColorLp, cbSizeLp}, {&Namelp, &Colorlp, &Sizelp}};
    else if (group == u"shoes"_s)
        parts = Parts{gbNameTovarLp, {cbNameLp, cbColorLp, cbSizeLp}, {&Nameshoes, &Colorshoes, &Sizeshoes}};
    else if (group == u"toys"_s)
        parts = Parts{gbNameTovarToys,
                      {cbNameToys, cbArtikulToys, cbMaterialToys},
                      {&NameToys, &ArtikulToys, &MaterialToys}};
    else if (group == u"radio"_s || group == u"gadgets"_s)
        parts = Parts{gbNameTovarRadio,
                      {cbNameRadio, cbArtikulRadio, cbBrandRadio},
                      {&NameRadio, &ArtikulRadio, &BrandRadio}};
    else if (group == u"chemistry"_s || group == u"perfumery"_s)
        parts = Parts{gbNameTovarChemistry,
                      {cbNameChemistry, cbBrandChemistry, cbVolumeChemistry},
                      {&NamePerf, &BrandPerf, &VolumePerf}};

    // Milk has four boxes and Parts holds three, so it has no entry there and is tested by name.
    if (parts || group == u"milk"_s) {
        load(cbNewNameTovar, NewNameFile);
        // Needed even when the load changed nothing: toggled stays silent then, and the part boxes
        // could keep an enabled state that does not match the master.
        cbNewNameTovarClick();
        gbNameFile->show();
        (parts ? parts->group : gbNameTovarMilk)->show();
        // Parts are loaded only while renaming is on; with it off, loading a tick into an empty
        // box would run its handler and tick cbNewNameTovar again. The test is made once, before
        // the loop, so a master that goes off midway does no harm: moving from only the name
        // ticked to only the colour ticked passes through no ticks at all, then the colour turns
        // the master back on.
        if (parts && cbNewNameTovar->isChecked())
            for (int i = 0; i < 3; ++i)
                load(parts->boxes[size_t(i)], *parts->keys[size_t(i)]);
    } else {
        // With the master unticked, SpeedButton1Click writes no part keys for a group that has
        // none.
        cbNewNameTovar->setChecked(false);
        cbNewNameTovarClick();
        gbNameFile->hide();
    }
}

// Both checks come before the first store, so on false no setting has been written and the window
// is still open; only ticks may have changed.
bool TOptionSUZform::SpeedButton1Click()
{
    using namespace OrdersSettings;
    const QString group = Shoes::KodTG;
    if (ticked(cbMyFolder) && !ticked(cbName) && !ticked(cbInn) && !ticked(cbDate)) {
        platform::prompt().showMessage(
            u"Вы выбрали сохранение заказов в отдельных папках но не указали"_s
            u"\r\nиз каких данных формировать название папки (Пользователь, ИНН, дата?)"_s);
        // Ticks a usable default, so pressing the button again passes this check. Each change runs
        // cbNameClick, which leaves cbMyFolder ticked.
        cbDate->setChecked(true);
        cbInn->setChecked(true);
        return false;
    }
    // The three boxes are tested together, parts completes the message, and tick names the two
    // boxes to set when none is ticked. Those two must come from boxes, or the next press would
    // fail in the same way.
    struct Check
    {
        std::array<QCheckBox*, 3> boxes;
        QString parts;
        std::array<QCheckBox*, 2> tick;
    };
    std::optional<Check> check;
    if (group == u"lp"_s || group == u"furslp"_s || group == u"shoes"_s)
        check =
            Check{{cbNameLp, cbColorLp, cbSizeLp}, u"Наименование, цвет, размер?"_s, {cbNameLp, cbColorLp}};
    else if (group == u"toys"_s)
        check = Check{{cbNameToys, cbArtikulToys, cbMaterialToys},
                      u"Наименование, артикул, материал?"_s,
                      {cbNameToys, cbArtikulToys}};
    else if (group == u"radio"_s || group == u"gadgets"_s)
        check = Check{{cbNameRadio, cbBrandRadio, cbArtikulRadio},
                      u"Наименование, товарный знак, артикул?"_s,
                      {cbNameRadio, cbArtikulRadio}};
    else if (group == u"chemistry"_s || group == u"perfumery"_s)
        check = Check{{cbNameChemistry, cbBrandChemistry, cbVolumeChemistry},
                      u"Наименование, товарный знак, объем/вес?"_s,
                      {cbNameChemistry, cbVolumeChemistry}};
    if (check && ticked(cbNewNameTovar) &&
        !std::any_of(check->boxes.begin(), check->boxes.end(), [](QCheckBox* b) { return b->isChecked(); })) {
        platform::prompt().showMessage(u"Вы выбрали опцию переименования файлов заказов но не указали \r\n"_s
                                       u"из каких данных формировать название ("_s +
                                       check->parts + u")"_s);
        for (QCheckBox* b : check->tick)
            b->setChecked(true);
        return false;
    }

    store(cbNotPub, OperatorSettings::SuzNotPablic);
    // SUZ_Form can be null, and then only the setting is stored. Without permission for
    // unpublished cards, cbOnlyPub is forced on and locked; with permission it is only unlocked
    // and keeps its tick.
    if (TSUZ_Form* suz = SUZ_Form) {
        if (cbNotPub->isChecked()) {
            suz->cbOnlyPub->setEnabled(true);
        } else {
            suz->cbOnlyPub->setChecked(true);
            suz->cbOnlyPub->setEnabled(false);
        }
        if (TSuzCardListPart* cards = SuzCardList)
            cards->cbOnlyPubClick();
    }
    store(cbMyDir, SuzMyDir);
    store(cbMyFolder, SuzMyFolder);
    store(cbDialog, SuzDialog);
    store(cbName, SuzFileName);
    store(cbInn, SuzFileInn);
    store(cbDate, SuzFileDate);
    store(cbDtVr, FileDateTime);

    store(cbNewNameTovar, NewNameFile);
    // With renaming off only the master is written, and the stored choice of parts stays
    // untouched.
    if (cbNewNameTovar->isChecked()) {
        // A list of pairs has room for milk's four boxes as well as the three of other groups.
        // Only the current group's keys are written.
        std::vector<std::pair<QCheckBox*, const Key*>> keys;
        if (group == u"milk"_s)
            keys = {
                {cbNameTovar, &NameFile}, {cbPackTovar, &POne}, {cbVolumeTovar, &PTwo}, {cbFatTovar, &PTree}};
        else if (group == u"lp"_s || group == u"furslp"_s)
            keys = {{cbNameLp, &Namelp}, {cbColorLp, &Colorlp}, {cbSizeLp, &Sizelp}};
        else if (group == u"shoes"_s)
            keys = {{cbNameLp, &Nameshoes}, {cbColorLp, &Colorshoes}, {cbSizeLp, &Sizeshoes}};
        else if (group == u"toys"_s)
            keys = {{cbNameToys, &NameToys}, {cbArtikulToys, &ArtikulToys}, {cbMaterialToys, &MaterialToys}};
        else if (group == u"chemistry"_s || group == u"perfumery"_s)
            keys = {{cbNameChemistry, &NamePerf},
                    {cbBrandChemistry, &BrandPerf},
                    {cbVolumeChemistry, &VolumePerf}};
        else if (group == u"radio"_s || group == u"gadgets"_s)
            keys = {{cbNameRadio, &NameRadio}, {cbBrandRadio, &BrandRadio}, {cbArtikulRadio, &ArtikulRadio}};
        for (const auto& [box, key] : keys)
            store(box, *key);
    }

    // cbKillZakaz has no key among the stores above; its state goes straight to the order tab, if
    // there is one.
    if (TSuzOrders* orders = orderTab())
        orders->allowClosingAll(cbKillZakaz->isChecked());
    close();
    return true;
}

void TOptionSUZform::SpeedButton2Click()
{
    close();
}
