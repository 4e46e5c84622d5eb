#pragma once
#include "catalogue/core/NkClothingWave.h"

// The card form of the fourth clothing wave ("ОДЕЖДА ИНДИВИДУАЛЬНОЙ ЗАЩИТЫ": work and
// protective clothing, gloves, belts, protective headwear): the clothing waves' form
// with the wave's profile; here a category chosen by hand brings its own kinds.
class TNC_lp4v_frm : public TNkClothingWaveForm
{
    Q_OBJECT
public:
    explicit TNC_lp4v_frm(QWidget* parent = nullptr);

    void cbKategoriyaChange();
    // A colour chosen leaves the list holding that colour alone, until the next drop-down
    // brings the whole list back; leaving the box recomposes the name.
    void ACcbColorSelect();
    void ACcbColorExit();

    QPushButton* sbSearchGTIN = nullptr; // beside the GTIN box
    // The group item of a ten-digit code: the wave's groups are not all one heading
    // each (gloves and belts of several headings share one, two have no code); -1
    // for a code of none of them.
    int groupOfCode(const QString& code) const;
    // The session window's list holds only this wave's headings, whatever it asks.
    bool ViewGtinNK(const QString& answer, bool allGroups, bool onlyPublished, QStringList& lines,
                    QStringList& gtins) override;

protected:
    // A row or a catalogue card read into the editors ends with the group its code
    // belongs to and the kinds of its category, the kind read kept.
    void groupAndKindsOfCode();
    // A unit card of protective clothing is listed only with the protective-equipment
    // sign, unless its code needs none or the participant switched the check off.
    bool sessionKeeps(const SessionCard& card) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
extern TNC_lp4v_frm* NC_lp4v_frm;
