#pragma once

#include <string>

#include "app/drivers/ScreenDriver.h"

// The photo pop-up as the outside world knows it: keep the photo in the gallery, send it by
// e-mail (answering the grown-up check as a parent would), close it.
class AlbumDriver : public ScreenDriver {
public:
    using ScreenDriver::ScreenDriver;

    static constexpr const char* kSave = "btn_ablum";
    static constexpr const char* kShare = "btn_share";
    static constexpr const char* kClose = "btn_close";
    static constexpr const char* kDialogOk = "btn_ok";

    // The pop-up has come in and its buttons answer.
    bool waitForPopUp() const;
    // Saves and closes the dialog that says how it went.
    bool save();
    // Shares, through the grown-up check if it asks; closes the card that says the mail
    // program could not be opened, if it comes.
    bool share();
    // Closes the pop-up and waits until it has gone.
    bool close();
    // Save, share (unless `withShare` is false), close; marks `label` once the pop-up is in.
    bool play(const Moment& moment = {}, bool withShare = true, const std::string& label = "photo");

private:
    bool answerGate();
    bool closeDialog(double timeoutSeconds);
};
