#pragma once

// The card lists of the session window: the participant's product cards of the current
// group, requested from the operator or shown from the saved GTIN list file. The
// catalogue builds them into the window when the windows are created; the window and
// the order part reach them through the global SuzCardList only.
class TSuzCardListPart
{
public:
    virtual ~TSuzCardListPart() = default;
    // Requests the card list (published or all cards) and saves it as the list file.
    virtual void sbGetGtinClick() = 0;
    // Shows the saved list file in the session grid.
    virtual void sbViewGtinClick() = 0;
    // The caption of the request button follows the "published only" box.
    virtual void cbOnlyPubClick() = 0;
};

// The installed card-list part; null until the windows are created.
extern TSuzCardListPart* SuzCardList;
