#pragma once
// Answers every modal window a test opens without showing it (through
// ui::ScopedModalRunner): each window's objectName is noted in `vistas`, and
// the first answer registered for its class runs. The areas' helpers
// (consultatest::Respondedor, inqtest::Respondedor) register theirs, with
// the answer a test may set and what happens when it sets none.

#include "platform/ui/Windows.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

class Respondedor {
public:
    // `vistas` receives the objectNames of the windows shown, in order.
    explicit Respondedor(QStringList& vistas)
        : m_runner(std::make_unique<ui::ScopedModalRunner>([this, &vistas](QDialog& d) {
              vistas.append(d.objectName());
              for (const auto& caso : m_casos)
                  if (caso(d))
                      return;
              if (m_outra && *m_outra)
                  (*m_outra)(d);
          }))
    {
    }

    // A window of class `Janela`: the test's answer `*resposta` when it set
    // one, else `semResposta`; then `depois` (both may be empty).
    template <class Janela>
    void quando(const std::function<void(Janela&)>* resposta, std::function<void(Janela&)> semResposta,
                std::function<void(Janela&)> depois = {})
    {
        m_casos.push_back([resposta, semResposta, depois](QDialog& d) {
            auto* j = qobject_cast<Janela*>(&d);
            if (!j)
                return false;
            if (*resposta)
                (*resposta)(*j);
            else if (semResposta)
                semResposta(*j);
            if (depois)
                depois(*j);
            return true;
        });
    }

    // Any other window: the test's answer `*outra`, when it set one.
    void outras(const std::function<void(QDialog&)>* outra) { m_outra = outra; }

private:
    std::vector<std::function<bool(QDialog&)>> m_casos;
    const std::function<void(QDialog&)>* m_outra = nullptr;
    std::unique_ptr<ui::ScopedModalRunner> m_runner;
};

} // namespace testsupport
