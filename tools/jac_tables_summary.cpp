// Prints the counts and checksums of the 22 Jacobian term table sets, line by line as
// tools/jac_tables_oracle.py prints them from the rule; the test JacTablesMatchOracle compares the two.
#include "lummsh/validity/validity.h"

int main() {
  lum_PrintJacTableSummary();
  return 0;
}
