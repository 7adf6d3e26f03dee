#pragma once

#include "app/codes/database/CodesDatabase.h"
#include "app/codes/database/Records.h"

#include <string>
#include <vector>

namespace dorvilex::codes {

// The brand-code readers: the codes of one type of a built-in brand's first
// control. They never fail: an error is logged and gives an empty list.
class BrandDataService {
public:
    static BrandDataService fanuc(CodesDatabase& db);
    static BrandDataService haas(CodesDatabase& db);
    static BrandDataService mazak(CodesDatabase& db);
    static BrandDataService okuma(CodesDatabase& db);
    static BrandDataService heidenhain(CodesDatabase& db);
    static BrandDataService mitsubishi(CodesDatabase& db);
    static BrandDataService vexmor(CodesDatabase& db);
    // PAL's lathe and milling machine hold codes of their own.
    static BrandDataService pal(CodesDatabase& db);

    // The VEXMOR and PAL readers pick the control named controlName (any
    // case), else the brand's first; the others ignore the name.
    std::vector<Code> getCodesByType(const std::string& type, const std::string& controlName = {});

private:
    BrandDataService(CodesDatabase& db, std::string brandWord, std::string errorPrefix);
    CodesDatabase& m_db;
    std::string m_brandWord;
    std::string m_errorPrefix;
};

}  // namespace dorvilex::codes
