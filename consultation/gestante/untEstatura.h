#pragma once
// The start of a pregnancy follow-up ("Entre com o paciente a Estatura em
// metros"): the patient's stature and pre-pregnancy weight, then the
// follow-up row and its 41 weekly rows with the expected gain of each week,
// committed in the dialog's own transaction. The new follow-up's code goes
// into frmGestante->CodigoAcompanhamento.

#include "platform/db/Database.h"
#include "platform/ui/Windows.h"

#include <array>

class QLabel;
class QPushButton;

namespace ui {
class NumberEdit;
}

class TfrmEstatura : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmEstatura(QWidget* parent = nullptr);
    ~TfrmEstatura() override;

    // Percent of the total expected gain reached by each week, 0 to 40.
    static const std::array<double, 41> P;
    // The expected gain by a week, kg: stature² × 22,5 × 0,2 × P[week] / 100.
    static double GanhoEsperado(double Estatura, int Semana);
    // The statures a woman can have, metres: under 0,50 m is a slip of the
    // keyboard; above 10 m it was typed in centimetres.
    static constexpr double EstaturaMinima = 0.5;
    static constexpr double EstaturaMaxima = 10;

    // ---- Data
    db::Transaction Transacao; // the dialog's own; committed when the inserts are done

    // ---- Controls
    QLabel* lblPaciente = nullptr;         // "PACIENTE: " + the name
    ui::NumberEdit* txtEstatura = nullptr; // metres, 2 decimals
    ui::NumberEdit* txtPeso = nullptr;     // kg, 2 decimals
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void btnConfirmarClick();
    void btnCancelarClick();
};

extern TfrmEstatura* frmEstatura;
