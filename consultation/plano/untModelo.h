#pragma once
// "Alimentos Modelos": for the eight food groups, the protein, carbohydrate
// and fat behind the energy of one portion (adult panel, child panel) and,
// on a click on a group's name, the foods taken as models for those values.

#include "platform/ui/Windows.h"

#include <QString>
#include <QStringList>

class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;

class TfrmModelo : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmModelo(QWidget* parent = nullptr);
    ~TfrmModelo() override;

    QString Modulo;                     // "A" adult panel, "P" child panel; set before showing

    QFrame* pnlAdulto = nullptr;
    QFrame* pnlCrianca = nullptr;
    QTableWidget* grdAdulto = nullptr;
    QTableWidget* grdCrianca = nullptr;
    QPushButton* btnFechar = nullptr;
    // The open balloon of the last group clicked (nullptr when none).
    QFrame* Balao() const { return m_balao; }

    void FormShow();
    // The balloon of group row `linha` (0..7) at a point of the screen.
    void MostraBalao(int linha, const QPoint& onde);

    // The table: group names, balloon titles, model foods, and the values
    // "PROTEÍNA", "CARBOIDRATO", "GORDURA", "TOTAL" of each panel.
    struct Grupo {
        const char* nome;
        const char* titulo;
        const char* alimentos;      // one per line
        double adulto[4];
        double crianca[4];
    };
    static const Grupo Grupos[8];

protected:
    void showEvent(QShowEvent* event) override;

private:
    QFrame* m_balao = nullptr;
};

extern TfrmModelo* frmModelo;
