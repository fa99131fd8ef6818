// Mozilla User Preferences

user_pref("browser.cache.disk.capacity", 50000);
user_pref("signon.SignonFileName", "51372896.s");
user_pref("wallet.SchemaValueFileName", "51372896.w");
