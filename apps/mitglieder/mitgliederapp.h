#pragma once
// The member program's start road: its own first-start check, the creation
// sequence of its parts, the main window shown.
#include "members/fenster/programm/mitgliederkontext.h"

#include <memory>
#include <vector>

namespace orvo {

class TMitgliederApp {
public:
    explicit TMitgliederApp(IUserDialogs &dialoge);
    ~TMitgliederApp();

    void Start();
    // Opens a help topic in the program's help window.
    void HilfeZeigen(const QString &topicId);

    TMitgliederKontext &Kontext() { return *m_k; }

private:
    std::unique_ptr<TMitgliederKontext> m_k;
    std::vector<std::unique_ptr<TMitgliederBereich>> m_bereiche;
};

} // namespace orvo
