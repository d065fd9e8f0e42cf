#pragma once

#include "childscreen.h"

class QLineEdit;

namespace core {

// frmCreateRightsObjects: numbers the rights objects again from the menu tree (and the
// rights keys that are no menu items, which follow them): "Start" fills sec_RightsObjects,
// "Rights Objects Table" fills RightsObjects. No menu opens it.
class CreateRightsObjectsWindow : public ChildScreen
{
    Q_OBJECT
public:
    CreateRightsObjectsWindow();

private:
    void rebuild(bool scrambled);
};

// frm_Cruption: tries the scramble pair. No menu opens it.
class CruptionWindow : public ChildScreen
{
    Q_OBJECT
public:
    CruptionWindow();
    void activated() override;

private:
    QLineEdit* m_input;
    QLineEdit* m_result;
};

} // namespace core
