#include "strain/output/common.hpp"

namespace strain {

const char* statusName(Status status) {
    switch (status) {
        case Status::analysed: return "analysed";
        case Status::notEllipsoid: return "notEllipsoid";
        case Status::notConverged: return "notConverged";
        case Status::notAnalysed: break;
    }
    return "notAnalysed";
}

}  // namespace strain
