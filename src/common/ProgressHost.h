#pragma once

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QStatusBar;

// Progress and status: the status bar with its panels, the main progress bar and
// the rate-limit countdown, which TMarkirovka builds and long work moves.
class TProgressHost
{
public:
    TProgressHost() = default;
    TProgressHost(const TProgressHost&) = delete;
    TProgressHost& operator=(const TProgressHost&) = delete;
    virtual ~TProgressHost() = default;

    QStatusBar* sBar = nullptr;
    QLabel* sBarPanel0 = nullptr;
    QLabel* sBarPanel1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    // Normally hidden: the seconds left of a rate-limit wait.
    QPlainTextEdit* mSleep = nullptr;
};
