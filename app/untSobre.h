#pragma once
// The about box: the program's picture, its build, the credits and the
// sources of the reference data it ships.

#include "platform/ui/Windows.h"

class QLabel;
class QPushButton;

class TfrmSobre : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmSobre(QWidget* parent = nullptr);
    ~TfrmSobre() override;

    QLabel* imgPrograma = nullptr;
    QLabel* lblBuild = nullptr;
    QLabel* lblCreditos = nullptr;
    QLabel* lblFontes = nullptr;
    QPushButton* JvXPButton7 = nullptr;

    void JvXPButton7Click();

protected:
    void paintEvent(QPaintEvent* event) override;
};

extern TfrmSobre* frmSobre;
