#pragma once
// Certificates of conformance of an order of the current customer on the bill-of-materials
// printer: one per line of BomOrderId (PrintCertificateReports), or the one of the line
// BomOrderLineSeq (PrintOrderCertificates). Every failure is shown here ("Error: n: text")
// and ends the run: what printed stays printed, the rest does not print.

void PrintCertificateReports();
void PrintOrderCertificates();
