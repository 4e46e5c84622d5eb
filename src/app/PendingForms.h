#pragma once
#include "platform/Form.h"

// Windows created at start whose work comes with later parts of the system. Each is
// its own class with its own global instance so that the rest of the program can
// already reach it by name; a window moves to its own file when it is built.

class TfrmSkan : public platform::TForm
{
    Q_OBJECT
public:
    explicit TfrmSkan(QWidget* parent = nullptr);
};
extern TfrmSkan* frmSkan;

class TfrmDoc_info : public platform::TForm
{
    Q_OBJECT
public:
    explicit TfrmDoc_info(QWidget* parent = nullptr);
};
extern TfrmDoc_info* frmDoc_info;

class TTokanCRPTForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TTokanCRPTForm(QWidget* parent = nullptr);
};
extern TTokanCRPTForm* TokanCRPTForm;

class TInfoKM : public platform::TForm
{
    Q_OBJECT
public:
    explicit TInfoKM(QWidget* parent = nullptr);
};
extern TInfoKM* InfoKM;

class Tlp_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tlp_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tlp_OpisanieFRM* lp_OpisanieFRM;

class TGtin_Frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TGtin_Frm(QWidget* parent = nullptr);
};
extern TGtin_Frm* Gtin_Frm;

class TCrpt_Form : public platform::TForm
{
    Q_OBJECT
public:
    explicit TCrpt_Form(QWidget* parent = nullptr);
};
extern TCrpt_Form* Crpt_Form;

class Tfrm_EDO : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tfrm_EDO(QWidget* parent = nullptr);
};
extern Tfrm_EDO* frm_EDO;

class TSignForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TSignForm(QWidget* parent = nullptr);
};
extern TSignForm* SignForm;

class TEDO_OutForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TEDO_OutForm(QWidget* parent = nullptr);
};
extern TEDO_OutForm* EDO_OutForm;

class TAndroidFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit TAndroidFRM(QWidget* parent = nullptr);
};
extern TAndroidFRM* AndroidFRM;

class TOptionSUZform : public platform::TForm
{
    Q_OBJECT
public:
    explicit TOptionSUZform(QWidget* parent = nullptr);
};
extern TOptionSUZform* OptionSUZform;

class TDoverForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TDoverForm(QWidget* parent = nullptr);
};
extern TDoverForm* DoverForm;

class TFastPdfForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TFastPdfForm(QWidget* parent = nullptr);
};
extern TFastPdfForm* FastPdfForm;

class TConvertForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TConvertForm(QWidget* parent = nullptr);
};
extern TConvertForm* ConvertForm;

class TNC_lp_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_lp_frm(QWidget* parent = nullptr);
};
extern TNC_lp_frm* NC_lp_frm;

class TNC_shoes_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_shoes_frm(QWidget* parent = nullptr);
};
extern TNC_shoes_frm* NC_shoes_frm;

class TPodborTNVED : public platform::TForm
{
    Q_OBJECT
public:
    explicit TPodborTNVED(QWidget* parent = nullptr);
};
extern TPodborTNVED* PodborTNVED;

class TNC_perfum_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_perfum_frm(QWidget* parent = nullptr);
};
extern TNC_perfum_frm* NC_perfum_frm;

class Tperfumery_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tperfumery_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tperfumery_OpisanieFRM* perfumery_OpisanieFRM;

class Tshoes_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tshoes_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tshoes_OpisanieFRM* shoes_OpisanieFRM;

class Tbio_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tbio_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tbio_OpisanieFRM* bio_OpisanieFRM;

class TNC_bio_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_bio_frm(QWidget* parent = nullptr);
};
extern TNC_bio_frm* NC_bio_frm;

class Ttires_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Ttires_OpisanieFRM(QWidget* parent = nullptr);
};
extern Ttires_OpisanieFRM* tires_OpisanieFRM;

class TNC_tires_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_tires_frm(QWidget* parent = nullptr);
};
extern TNC_tires_frm* NC_tires_frm;

class Tbicycle_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tbicycle_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tbicycle_OpisanieFRM* bicycle_OpisanieFRM;

class Tantiseptic_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tantiseptic_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tantiseptic_OpisanieFRM* antiseptic_OpisanieFRM;

class TNC_antiseptic_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_antiseptic_frm(QWidget* parent = nullptr);
};
extern TNC_antiseptic_frm* NC_antiseptic_frm;

class Tlp3v_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tlp3v_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tlp3v_OpisanieFRM* lp3v_OpisanieFRM;

class Twheelchairs_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Twheelchairs_OpisanieFRM(QWidget* parent = nullptr);
};
extern Twheelchairs_OpisanieFRM* wheelchairs_OpisanieFRM;

class TNC_lp3v_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_lp3v_frm(QWidget* parent = nullptr);
};
extern TNC_lp3v_frm* NC_lp3v_frm;

class TNC_bicycle_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_bicycle_frm(QWidget* parent = nullptr);
};
extern TNC_bicycle_frm* NC_bicycle_frm;

class TVeloForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TVeloForm(QWidget* parent = nullptr);
};
extern TVeloForm* VeloForm;

class TNC_wheelchairs_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_wheelchairs_frm(QWidget* parent = nullptr);
};
extern TNC_wheelchairs_frm* NC_wheelchairs_frm;

class TditTableEDOfrm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TditTableEDOfrm(QWidget* parent = nullptr);
};
extern TditTableEDOfrm* ditTableEDOfrm;

class TNC_toys_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_toys_frm(QWidget* parent = nullptr);
};
extern TNC_toys_frm* NC_toys_frm;

class Ttoys_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Ttoys_OpisanieFRM(QWidget* parent = nullptr);
};
extern Ttoys_OpisanieFRM* toys_OpisanieFRM;

class TNC_autofluids_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_autofluids_frm(QWidget* parent = nullptr);
};
extern TNC_autofluids_frm* NC_autofluids_frm;

class Tautofluids_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tautofluids_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tautofluids_OpisanieFRM* autofluids_OpisanieFRM;

class TNC_chemistry_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_chemistry_frm(QWidget* parent = nullptr);
};
extern TNC_chemistry_frm* NC_chemistry_frm;

class TAgregatForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TAgregatForm(QWidget* parent = nullptr);
};
extern TAgregatForm* AgregatForm;

class Tchemistry_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tchemistry_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tchemistry_OpisanieFRM* chemistry_OpisanieFRM;

class TInfoRD : public platform::TForm
{
    Q_OBJECT
public:
    explicit TInfoRD(QWidget* parent = nullptr);
};
extern TInfoRD* InfoRD;

class TUpakForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TUpakForm(QWidget* parent = nullptr);
};
extern TUpakForm* UpakForm;

class TNC_lp4v_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_lp4v_frm(QWidget* parent = nullptr);
};
extern TNC_lp4v_frm* NC_lp4v_frm;

class Tlp4v_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tlp4v_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tlp4v_OpisanieFRM* lp4v_OpisanieFRM;

class TMessageForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TMessageForm(QWidget* parent = nullptr);
};
extern TMessageForm* MessageForm;

class TModFrm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TModFrm(QWidget* parent = nullptr);
};
extern TModFrm* ModFrm;

class TNC_furslp_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_furslp_frm(QWidget* parent = nullptr);
};
extern TNC_furslp_frm* NC_furslp_frm;

class Tfurslp_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tfurslp_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tfurslp_OpisanieFRM* furslp_OpisanieFRM;

class TNC_radio_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_radio_frm(QWidget* parent = nullptr);
};
extern TNC_radio_frm* NC_radio_frm;

class Tradio_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tradio_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tradio_OpisanieFRM* radio_OpisanieFRM;

class TNC_gadgets_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_gadgets_frm(QWidget* parent = nullptr);
};
extern TNC_gadgets_frm* NC_gadgets_frm;

class Tgadgets_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tgadgets_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tgadgets_OpisanieFRM* gadgets_OpisanieFRM;

class TNC_softdrinks_frm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TNC_softdrinks_frm(QWidget* parent = nullptr);
};
extern TNC_softdrinks_frm* NC_softdrinks_frm;

class Tsoftdrinks_OpisanieFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit Tsoftdrinks_OpisanieFRM(QWidget* parent = nullptr);
};
extern Tsoftdrinks_OpisanieFRM* softdrinks_OpisanieFRM;

class TFbsForm : public platform::TForm
{
    Q_OBJECT
public:
    explicit TFbsForm(QWidget* parent = nullptr);
};
extern TFbsForm* FbsForm;
