#include "app/Forms.h"

#include "app/AdminForm.h"
#include "app/Diapazon_frm.h"
#include "app/Markirovka.h"
#include "app/PendingForms.h"
#include "app/frmDrop.h"
#include "common/ExchangeLog.h"
#include "operator/SUZ_Form.h"
#include "operator/frmSchet.h"
#include "platform/Fonts.h"
#include "printing/EANForm.h"

#include <QApplication>

namespace {
std::vector<QWidget*> g_forms;

template <class T> void create(T*& instance)
{
    instance = new T();
    instance->hide();
    g_forms.push_back(instance);
}
} // namespace

void createForms()
{
    platform::installFontSubstitutes();
    // The main window first, shown at once: its creation, show and first activation
    // run before any other window exists (the session window reads the INN that the
    // main window's show has put in place).
    Markirovka = new TMarkirovka();
    g_forms.push_back(Markirovka);
    Markirovka->show();

    create(Diapazon_frm);
    create(frmSkan);
    create(frmDrop);
    create(frmDoc_info);
    create(SUZ_Form);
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
    create(NC_shoes_frm);
    create(PodborTNVED);
    create(NC_perfum_frm);
    create(perfumery_OpisanieFRM);
    create(shoes_OpisanieFRM);
    create(bio_OpisanieFRM);
    create(NC_bio_frm);
    create(tires_OpisanieFRM);
    create(NC_tires_frm);
    create(bicycle_OpisanieFRM);
    create(antiseptic_OpisanieFRM);
    create(NC_antiseptic_frm);
    create(lp3v_OpisanieFRM);
    create(wheelchairs_OpisanieFRM);
    create(NC_lp3v_frm);
    create(NC_bicycle_frm);
    create(VeloForm);
    create(NC_wheelchairs_frm);
    create(ditTableEDOfrm);
    create(NC_toys_frm);
    create(toys_OpisanieFRM);
    create(NC_autofluids_frm);
    create(autofluids_OpisanieFRM);
    create(NC_chemistry_frm);
    create(AgregatForm);
    create(chemistry_OpisanieFRM);
    create(InfoRD);
    create(UpakForm);
    create(NC_lp4v_frm);
    create(lp4v_OpisanieFRM);
    create(MessageForm);
    create(ModFrm);
    create(NC_furslp_frm);
    create(furslp_OpisanieFRM);
    create(NC_radio_frm);
    create(radio_OpisanieFRM);
    create(NC_gadgets_frm);
    create(gadgets_OpisanieFRM);
    create(NC_softdrinks_frm);
    create(softdrinks_OpisanieFRM);
    create(FbsForm);
    // The exchange log is on from the start when its file exists.
    SUZ_Unit::initLogOption();
}

void destroyForms()
{
    // Later windows first, the main window last, like the application object would.
    for (auto it = g_forms.rbegin(); it != g_forms.rend(); ++it)
        delete *it;
    g_forms.clear();
    Markirovka = nullptr;
    Diapazon_frm = nullptr;
    frmSkan = nullptr;
    frmDrop = nullptr;
    frmDoc_info = nullptr;
    SUZ_Form = nullptr;
    TokanCRPTForm = nullptr;
    InfoKM = nullptr;
    lp_OpisanieFRM = nullptr;
    AdminForm = nullptr;
    Gtin_Frm = nullptr;
    frmSchet = nullptr;
    EANForm = nullptr;
    Crpt_Form = nullptr;
    frm_EDO = nullptr;
    SignForm = nullptr;
    EDO_OutForm = nullptr;
    AndroidFRM = nullptr;
    OptionSUZform = nullptr;
    DoverForm = nullptr;
    FastPdfForm = nullptr;
    ConvertForm = nullptr;
    NC_lp_frm = nullptr;
    NC_shoes_frm = nullptr;
    PodborTNVED = nullptr;
    NC_perfum_frm = nullptr;
    perfumery_OpisanieFRM = nullptr;
    shoes_OpisanieFRM = nullptr;
    bio_OpisanieFRM = nullptr;
    NC_bio_frm = nullptr;
    tires_OpisanieFRM = nullptr;
    NC_tires_frm = nullptr;
    bicycle_OpisanieFRM = nullptr;
    antiseptic_OpisanieFRM = nullptr;
    NC_antiseptic_frm = nullptr;
    lp3v_OpisanieFRM = nullptr;
    wheelchairs_OpisanieFRM = nullptr;
    NC_lp3v_frm = nullptr;
    NC_bicycle_frm = nullptr;
    VeloForm = nullptr;
    NC_wheelchairs_frm = nullptr;
    ditTableEDOfrm = nullptr;
    NC_toys_frm = nullptr;
    toys_OpisanieFRM = nullptr;
    NC_autofluids_frm = nullptr;
    autofluids_OpisanieFRM = nullptr;
    NC_chemistry_frm = nullptr;
    AgregatForm = nullptr;
    chemistry_OpisanieFRM = nullptr;
    InfoRD = nullptr;
    UpakForm = nullptr;
    NC_lp4v_frm = nullptr;
    lp4v_OpisanieFRM = nullptr;
    MessageForm = nullptr;
    ModFrm = nullptr;
    NC_furslp_frm = nullptr;
    furslp_OpisanieFRM = nullptr;
    NC_radio_frm = nullptr;
    radio_OpisanieFRM = nullptr;
    NC_gadgets_frm = nullptr;
    gadgets_OpisanieFRM = nullptr;
    NC_softdrinks_frm = nullptr;
    softdrinks_OpisanieFRM = nullptr;
    FbsForm = nullptr;
}

const std::vector<QWidget*>& createdForms()
{
    return g_forms;
}
