#pragma once
// Texts shown whole in the room a window gives them.
//
// WrapButton: a push button whose caption wraps onto as many lines as its width needs
// (the word-wrapping buttons of the Windows component packs): a long caption
// on a narrow button shows whole on two or three lines instead of being cut.
// text() stays the caption as given.

#include <QPushButton>

class QLineEdit;

namespace ui {

class WrapButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(bool wordWrap READ wordWrap CONSTANT)
public:
    explicit WrapButton(const QString& text, QWidget* parent = nullptr);
    bool wordWrap() const { return true; }
    // Wide enough for the longest word; as wide as the one-line caption
    // when the room is there.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The room the caption has inside the button's bevel.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// As ui::plainButton (never the default button), with a wrapping caption.
WrapButton* wrapButton(const QString& objectName, const QString& text, QWidget* parent);

// The width a field needs to show `widest` whole in its own font (frame and
// margins included).
int fieldWidthFor(const QLineEdit* field, const QString& widest);

// Keeps the field's text whole: whenever the text is wider than the field,
// its font steps down (to `smallestPointSize` at most) until it fits; a text
// that fits again gets the field's own size back.
void shrinkTextToFit(QLineEdit* field, double smallestPointSize = 6.5);

} // namespace ui
