#pragma once
// The start-up window: the main window of the program. Its button opens the
// control panel; closing it ends the program at once.

#include <QWidget>

class QPushButton;
class QFrame;

class TfrmInicial : public QWidget {
    Q_OBJECT
public:
    explicit TfrmInicial(QWidget* parent = nullptr);
    ~TfrmInicial() override;

    QPushButton* btnSelko = nullptr;
    QFrame* pnlSuporte = nullptr; // the support area

    void btnSelkoClick();

protected:
    void closeEvent(QCloseEvent* event) override;
};

extern TfrmInicial* frmInicial;
