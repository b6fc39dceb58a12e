#pragma once
// The borderless splash shown while the control panel connects.

#include <QWidget>

class QLabel;

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);
    QLabel* lblTitulo = nullptr;
    QLabel* lblBase = nullptr;
    QLabel* lblVersao = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* lblWindowsVersao = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
};

extern TfrmSplash* frmSplash;
