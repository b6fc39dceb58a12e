#pragma once
// A camera of the tests' own behind the webcam window's interface: frames are
// sent by the test; it can refuse to connect or fail later.

#include "app/paciente/untFotoCaptura.h"

class CameraTeste : public FonteCamera {
public:
    bool recusa = false;     // Conectar fails
    bool conectada = false;
    bool ativa = false;      // delivering frames (live preview)
    int desconexoes = 0;

    bool Conectar(QString* erro) override
    {
        if (recusa) {
            *erro = QStringLiteral("Impossível Continuar. Nenhuma câmera foi encontrada neste computador.");
            return false;
        }
        conectada = true;
        return true;
    }
    void Desconectar() override
    {
        if (conectada)
            ++desconexoes;
        conectada = false;
        ativa = false;
    }
    void IniciaPreview() override { ativa = true; }
    void ParaPreview() override { ativa = false; }
    bool Conectada() const override { return conectada; }

    // A frame from the camera (delivered only while the preview runs).
    void envia(const QImage& quadro)
    {
        if (ativa)
            emit Quadro(quadro);
    }
    void falha(const QString& mensagem) { emit Falha(mensagem); }
};
