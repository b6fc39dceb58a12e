#pragma once
// One slot of the exams tab: the controls that show and edit one exam value
// of the consultation, left to right the name, the value, the unit, the
// reference, the result word, the warning light and the chart and reference
// buttons. Built-in slots are named "pnlExame07", "txtValExame07", ...,
// custom ones "pnlExameP07", "txtValExameP131", ...; the number has two
// digits, three from 100 on. A slot is hidden until an exam is bound to it;
// the exam's code is then the Tag of the value field and of both buttons,
// the slot's number the Tag of its panel.

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {
class NumberEdit;
}

struct TSlotExame {
    int Numero = 0;
    QFrame* pnlExame = nullptr;
    QLabel* lblNomExame = nullptr;
    ui::NumberEdit* txtValExame = nullptr;
    QLabel* txtUniExame = nullptr;
    QLineEdit* txtRefExame = nullptr;
    QLineEdit* txtResExame = nullptr;
    QLabel* ledIndExame = nullptr;
    QPushButton* btnGrafExame = nullptr;
    QPushButton* btnRefExame = nullptr;

    // The slot `numero` (1-based) on its page, hidden; `personalizado` gives
    // the custom names.
    static TSlotExame Cria(QWidget* pagina, bool personalizado, int numero);
    // The exam bound to the slot (0 while none).
    int Exame() const;
};
