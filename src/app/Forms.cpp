#include "app/Forms.h"

#include "aggregation/AgregatForm.h"
#include "app/AdminForm.h"
#include "app/AndroidFRM.h"
#include "app/CodeStatus.h"
#include "app/Diapazon_frm.h"
#include "app/Markirovka.h"
#include "app/Skan.h"
#include "app/frmDrop.h"
#include "catalogue/antiseptic/NC_antiseptic_frm.h"
#include "catalogue/antiseptic/antiseptic_OpisanieFRM.h"
#include "catalogue/autofluids/NC_autofluids_frm.h"
#include "catalogue/autofluids/autofluids_OpisanieFRM.h"
#include "catalogue/bicycle/NC_bicycle_frm.h"
#include "catalogue/bicycle/VeloForm.h"
#include "catalogue/bicycle/bicycle_OpisanieFRM.h"
#include "catalogue/bio/NC_bio_frm.h"
#include "catalogue/bio/bio_OpisanieFRM.h"
#include "catalogue/chemistry/NC_chemistry_frm.h"
#include "catalogue/chemistry/chemistry_OpisanieFRM.h"
#include "catalogue/core/InfoRD.h"
#include "catalogue/core/SuzCatalogue.h"
#include "catalogue/core/UpakForm.h"
#include "catalogue/furslp/NC_furslp_frm.h"
#include "catalogue/furslp/furslp_OpisanieFRM.h"
#include "catalogue/gadgets/NC_gadgets_frm.h"
#include "catalogue/gadgets/gadgets_OpisanieFRM.h"
#include "catalogue/lp/NC_lp_frm.h"
#include "catalogue/lp/lp_OpisanieFRM.h"
#include "catalogue/lp3v/NC_lp3v_frm.h"
#include "catalogue/lp3v/lp3v_OpisanieFRM.h"
#include "catalogue/lp4v/NC_lp4v_frm.h"
#include "catalogue/lp4v/lp4v_OpisanieFRM.h"
#include "catalogue/perfumery/NC_perfum_frm.h"
#include "catalogue/perfumery/perfumery_OpisanieFRM.h"
#include "catalogue/radio/NC_radio_frm.h"
#include "catalogue/radio/radio_OpisanieFRM.h"
#include "catalogue/shoes/NC_shoes_frm.h"
#include "catalogue/shoes/PodborTNVED.h"
#include "catalogue/shoes/shoes_OpisanieFRM.h"
#include "catalogue/softdrinks/NC_softdrinks_frm.h"
#include "catalogue/softdrinks/softdrinks_OpisanieFRM.h"
#include "catalogue/tires/NC_tires_frm.h"
#include "catalogue/tires/tires_OpisanieFRM.h"
#include "catalogue/toys/NC_toys_frm.h"
#include "catalogue/toys/toys_OpisanieFRM.h"
#include "catalogue/wheelchairs/NC_wheelchairs_frm.h"
#include "catalogue/wheelchairs/wheelchairs_OpisanieFRM.h"
#include "common/ExchangeLog.h"
#include "documents/GroupTables.h"
#include "documents/ModFrm.h"
#include "documents/VolumeSortPart.h"
#include "documents/frmDoc_info.h"
#include "edo/EDO_OutForm.h"
#include "edo/MessageForm.h"
#include "edo/SignForm.h"
#include "edo/SuzEdo.h"
#include "edo/ditTableEDOfrm.h"
#include "edo/frm_EDO.h"
#include "fiscal/Crpt_Form.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsStickers.h"
#include "operator/DoverForm.h"
#include "operator/InfoKM.h"
#include "operator/SUZ_Form.h"
#include "operator/SuzCardListHooks.h"
#include "operator/TokanCRPTForm.h"
#include "operator/frmSchet.h"
#include "orders/OptionSUZform.h"
#include "orders/OrderEntryPart.h"
#include "orders/OrderTable.h"
#include "orders/SuzOrders.h"
#include "platform/Fonts.h"
#include "platform/Guarded.h"
#include "printing/ConvertForm.h"
#include "printing/EANForm.h"
#include "printing/FastPdfForm.h"
#include "printing/Gtin_Frm.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {
// Each created window with the reset of its global instance, in creation order. The
// creation list below is the only list of windows: creating one records how to
// destroy it and reset its global.
struct Created
{
    QWidget* window;
    std::function<void()> reset;
};
std::vector<Created> g_created;
std::vector<QWidget*> g_forms;

template <class T, class... Args> T* make(T*& instance, Args... args)
{
    instance = new T(args...);
    g_created.push_back({instance, [&instance] { instance = nullptr; }});
    g_forms.push_back(instance);
    return instance;
}

template <class T> void create(T*& instance)
{
    make(instance)->hide();
}

// A group's card form into its group's slot, by the caption its profile names.
void installCardForm(TNkCardForm& form)
{
    const int row = GroupTables::indexOf(form.profile().groupCaption);
    if (row >= 0 && row < GroupForms::kSlots)
        GroupForms::groupSlots[size_t(row)].card = &form;
}

// A group's TN VED picker into the slot of its card form's group.
void installPicker(TNkTnVedPicker& picker, const TNkCardForm& form)
{
    const int row = GroupTables::indexOf(form.profile().groupCaption);
    if (row >= 0 && row < GroupForms::kSlots)
        GroupForms::groupSlots[size_t(row)].picker = &picker;
}
// Starts the fallback timer at once when its window is first exposed.
class ExposeWatch : public QObject
{
public:
    ExposeWatch(QWindow* window, QTimer* fallback) : QObject(window), m_window(window), m_fallback(fallback)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_window && e->type() == QEvent::Expose && m_window->isExposed()) {
            if (m_fallback)
                m_fallback->start(0);
            m_window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWindow* m_window;
    QPointer<QTimer> m_fallback;
};
} // namespace

namespace {

void createMainForm(TMarkirovka::Start start)
{
    platform::installFontSubstitutes();
    // The main window first, shown at once: its creation, show and first activation
    // run before any other window exists (the session window reads the INN that the
    // main window's show has put in place).
    MainParts = make(Markirovka, nullptr, start);
    Markirovka->show();
}

// Completes the start before the first input event reaches any window: the tabs
// still to be built and the other windows are what that input may need.
class InputWatch : public QObject
{
protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::DragEnter:
        case QEvent::Drop:
            createOtherForms();
            break;
        default:
            break;
        }
        return false;
    }
};

InputWatch* g_inputWatch = nullptr;

} // namespace

void createMainForm()
{
    createMainForm(TMarkirovka::Start::Whole);
}

void createOtherForms()
{
    if (g_created.size() != 1)
        return;
    if (g_inputWatch) {
        qApp->removeEventFilter(g_inputWatch);
        g_inputWatch->deleteLater();
        g_inputWatch = nullptr;
    }
    Markirovka->completeStart();
    create(Diapazon_frm);
    create(frmSkan);
    create(frmDrop);
    create(frmDoc_info);
    create(SUZ_Form);
    installDocumentViewer();
    installSuzOrders(*SUZ_Form);
    installSuzEdo(*SUZ_Form);
    {
        // The card lists reach the order part's controls and the group's card form
        // through what the program hands over here.
        SuzCardListControls cards;
        TSuzOrders* orders = orderTab();
        cards.cbGtin = orders->entry->cbGtin;
        cards.sgNew = orders->entry->sgNew;
        cards.pStatusZ = orders->pStatusZ;
        cards.btnGetKode = orders->btnGetKode;
        cards.btnGetKodeTwise = orders->btnGetKodeTwise;
        cards.pbStat = orders->pbStat;
        if (TOrderTable* table = orderTable()) {
            cards.pSearsh = table->pSearsh;
            cards.cbSearch = table->cbSearch;
            cards.edSearch = table->edSearch;
            cards.sgTovarShad = table->sgTovarShad;
        }
        cards.allLp = [] {
            return OptionSUZform && OptionSUZform->cbAllLp && OptionSUZform->cbAllLp->isChecked();
        };
        cards.cardForm = [](const QString& caption) -> GroupForms::CardForm* {
            const int row = GroupTables::indexOf(caption);
            return row >= 0 && row < GroupForms::kSlots ? GroupForms::groupSlots[size_t(row)].card : nullptr;
        };
        installSuzCatalogue(*SUZ_Form, cards);
        TVolumeSortPart::requestGtinList = [] {
            if (SuzCardList)
                SuzCardList->sbGetGtinClick();
        };
    }
    CodeStatus::InfoTovarGS_sgKod = [](const QString& gtin, int row) {
        TSuzCatalogue* catalogue = suzCatalogue();
        return catalogue ? catalogue->InfoTovarGS_sgKod(gtin, row) : 0;
    };
    create(TokanCRPTForm);
    create(InfoKM);
    create(lp_OpisanieFRM);
    create(AdminForm);
    create(Gtin_Frm);
    create(frmSchet);
    create(EANForm);
    create(Crpt_Form);
    create(frm_EDO);
    create(SignForm);
    create(EDO_OutForm);
    create(AndroidFRM);
    create(OptionSUZform);
    create(DoverForm);
    create(FastPdfForm);
    create(ConvertForm);
    create(NC_lp_frm);
    installCardForm(*NC_lp_frm);
    installPicker(*lp_OpisanieFRM, *NC_lp_frm);
    create(NC_shoes_frm);
    create(PodborTNVED);
    NC_shoes_frm->showWizard = [] {
        if (PodborTNVED)
            PodborTNVED->ShowModal();
    };
    create(NC_perfum_frm);
    installCardForm(*NC_perfum_frm);
    create(perfumery_OpisanieFRM);
    installPicker(*perfumery_OpisanieFRM, *NC_perfum_frm);
    create(shoes_OpisanieFRM);
    installCardForm(*NC_shoes_frm);
    installPicker(*shoes_OpisanieFRM, *NC_shoes_frm);
    create(bio_OpisanieFRM);
    create(NC_bio_frm);
    installCardForm(*NC_bio_frm);
    installPicker(*bio_OpisanieFRM, *NC_bio_frm);
    create(tires_OpisanieFRM);
    create(NC_tires_frm);
    installCardForm(*NC_tires_frm);
    installPicker(*tires_OpisanieFRM, *NC_tires_frm);
    create(bicycle_OpisanieFRM);
    create(antiseptic_OpisanieFRM);
    create(NC_antiseptic_frm);
    installCardForm(*NC_antiseptic_frm);
    installPicker(*antiseptic_OpisanieFRM, *NC_antiseptic_frm);
    create(lp3v_OpisanieFRM);
    create(wheelchairs_OpisanieFRM);
    create(NC_lp3v_frm);
    installCardForm(*NC_lp3v_frm);
    installPicker(*lp3v_OpisanieFRM, *NC_lp3v_frm);
    create(NC_bicycle_frm);
    installCardForm(*NC_bicycle_frm);
    installPicker(*bicycle_OpisanieFRM, *NC_bicycle_frm);
    create(VeloForm);
    NC_bicycle_frm->stockCard = [](const NkCardAnswers::Card& card) {
        if (VeloForm) {
            VeloForm->fill(card);
            VeloForm->ShowModal();
        }
    };
    create(NC_wheelchairs_frm);
    installCardForm(*NC_wheelchairs_frm);
    installPicker(*wheelchairs_OpisanieFRM, *NC_wheelchairs_frm);
    create(ditTableEDOfrm);
    create(NC_toys_frm);
    installCardForm(*NC_toys_frm);
    create(toys_OpisanieFRM);
    installPicker(*toys_OpisanieFRM, *NC_toys_frm);
    create(NC_autofluids_frm);
    installCardForm(*NC_autofluids_frm);
    create(autofluids_OpisanieFRM);
    installPicker(*autofluids_OpisanieFRM, *NC_autofluids_frm);
    create(NC_chemistry_frm);
    installCardForm(*NC_chemistry_frm);
    create(AgregatForm);
    create(chemistry_OpisanieFRM);
    installPicker(*chemistry_OpisanieFRM, *NC_chemistry_frm);
    create(InfoRD);
    create(UpakForm);
    create(NC_lp4v_frm);
    installCardForm(*NC_lp4v_frm);
    create(lp4v_OpisanieFRM);
    installPicker(*lp4v_OpisanieFRM, *NC_lp4v_frm);
    create(MessageForm);
    create(ModFrm);
    create(NC_furslp_frm);
    installCardForm(*NC_furslp_frm);
    create(furslp_OpisanieFRM);
    installPicker(*furslp_OpisanieFRM, *NC_furslp_frm);
    create(NC_radio_frm);
    installCardForm(*NC_radio_frm);
    create(radio_OpisanieFRM);
    installPicker(*radio_OpisanieFRM, *NC_radio_frm);
    create(NC_gadgets_frm);
    installCardForm(*NC_gadgets_frm);
    create(gadgets_OpisanieFRM);
    installPicker(*gadgets_OpisanieFRM, *NC_gadgets_frm);
    create(NC_softdrinks_frm);
    installCardForm(*NC_softdrinks_frm);
    create(softdrinks_OpisanieFRM);
    installPicker(*softdrinks_OpisanieFRM, *NC_softdrinks_frm);
    create(FbsForm);
    // A label file whose save a killed run did not finish left its copy in "!OZON!".
    FbsUnit::RemoveLabelSaveLeftovers();
    // A load into a marketplace base that a killed run stopped left its journal.
    FbsUnit::RecoverStoppedBaseWrites();
    // The exchange log is on from the start when its file exists.
    SUZ_Unit::initLogOption();
}

void createForms()
{
    createMainForm();
    // The start-up reading of the settings a second after the main window shows would
    // land at a moment the machine's load picks, over whatever a test has typed by
    // then; a test that needs it runs it itself (tmrShowTimer).
    Markirovka->tmrShow->stop();
    createOtherForms();
}

void createFormsOnceShown()
{
    createMainForm(TMarkirovka::Start::FirstLook);
    g_inputWatch = new InputWatch;
    qApp->installEventFilter(g_inputWatch);
    // The first expose paints the window; the others follow in the next turn of the
    // event loop, ahead of any input (the window could take none before it showed)
    // and of the main window's own timers, the first of which waits a second. A window
    // manager that never exposes it (a start minimised) still gets them within the
    // fallback's time.
    auto* fallback = new QTimer(Markirovka);
    fallback->setSingleShot(true);
    QObject::connect(fallback, &QTimer::timeout, fallback, platform::guarded([fallback] {
                         fallback->deleteLater();
                         createOtherForms();
                     }));
    fallback->start(300);
    QWindow* window = Markirovka->windowHandle();
    if (window && window->isExposed())
        fallback->start(0);
    else if (window)
        window->installEventFilter(new ExposeWatch(window, fallback));
}

void destroyForms()
{
    MainParts = nullptr;
    delete g_inputWatch;
    g_inputWatch = nullptr;
    // Later windows first, the main window last, as a program ends its windows;
    // each global is reset as soon as its window is gone.
    while (!g_created.empty()) {
        Created last = std::move(g_created.back());
        g_created.pop_back();
        g_forms.pop_back();
        delete last.window;
        last.reset();
    }
}

const std::vector<QWidget*>& createdForms()
{
    return g_forms;
}
