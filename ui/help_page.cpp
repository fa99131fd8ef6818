/*
 * Joins the site address and the page path; nothing is opened here.
 */
#include "ui/help_page.h"

CString HelpPageAddress() { return CString(QE_PRODUCT_SITE) + L"/faq/erase.asp"; }
