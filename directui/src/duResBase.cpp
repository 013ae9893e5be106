/*
 * Gives resources a name and a manager pointer; its default XML load accepts any element.
 */
#include "duResBase.h"
#include "duAttributes.h"

duResBase::duResBase() : m_resManager(nullptr) { m_name[0] = 0; }

LPCWSTR DUAPI duResBase::GetName() { return m_name; }

void DUAPI duResBase::SetName(LPCWSTR name) { CopyName(m_name, name); }

int DUAPI duResBase::LoadFromXml(TiXmlElement*) { return 1; }
