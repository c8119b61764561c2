/*
 * Keeps one process-wide object where a screen leaves the report name for another to read back.
 */
#include "VxUIDataMgr.h"

VxUIDataMgr* VxUIDataMgr::getInstance()
{
    static VxUIDataMgr* instance = new VxUIDataMgr();
    return instance;
}

std::string VxUIDataMgr::getReportNameVxUIAccusation() const
{
    return m_reportName.value_or(std::string());
}

void VxUIDataMgr::setReportNameVxUIAccusation(const std::string& name)
{
    m_reportName = name;
}
